/*
 * Turns UTF-8 text into positioned glyph boxes and, on request, into regions of atlas textures.
 * Measurement, layout and drawing share one glyph cache, keyed by codepoint and whole-pixel raster
 * size and filled by FreeType on first use; results are then scaled to the requested size.
 * Uploading a glyph to GL is a separate, later step made by atlas_glyph, so layout never touches
 * the GL context. The face's selected pixel size is shared state, so metrics and glyph loading
 * select theirs first.
 */
#include "engine/render/font.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine::render {
namespace {

constexpr int kPageSize = 1024;
constexpr int kMaxRasterSize = 256;
constexpr char32_t kReplacement = 0xFFFD;

// Nearby sizes share one raster: 15.6 and 16.4 both give 16, and callers make up the difference
// with size / raster, here 16.4 / 16 = 1.025. The negated comparison also sends NaN to 1.
int raster_size(float size) {
  if (!(size > 0.0F)) return 1;
  return std::clamp(static_cast<int>(std::lround(size)), 1, kMaxRasterSize);
}

// One character rasterised at one pixel size, with measures in raster pixels. The bitmap holds one
// coverage byte per pixel without row padding, and stays in memory after the upload.
struct Glyph {
  FT_UInt index = 0;
  float advance = 0.0F;
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> bitmap;
  int page = -1;  // -1: not in the atlas yet
  glm::vec2 uv_min{0.0F};
  glm::vec2 uv_max{0.0F};
};

// Packing cursor of one atlas texture: glyphs fill a shelf from left to right, and shelves stack
// downwards. x and y start at 1 so that an empty texel borders each glyph and linear filtering
// does not pick up a neighbour.
struct Page {
  GLuint texture = 0;
  int x = 1;
  int y = 1;
  int shelf_height = 0;
};

}  // namespace

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int len = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    if ((b0 & 0xE0) == 0xC0) {
      len = 2;
      cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3;
      cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4;
      cp = b0 & 0x07;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text fails here, before the loop could read past the
    // view.
    bool ok = i + static_cast<std::size_t>(len) <= text.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
      } else {
        cp = (cp << 6) | (b & 0x3F);
      }
    }
    // The smallest codepoint that needs this many bytes. It rejects overlong forms: C0 80 decodes
    // to 0, which is below 0x80.
    const char32_t min_cp = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (!ok || cp < min_cp || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      // Only the lead byte is skipped, so a valid character right after a broken sequence is still
      // decoded. A text ending in the cut-off pair E2 82 therefore gives two replacement
      // characters.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

struct Font::Impl {
  std::string name;
  // FreeType reads from this buffer for as long as the face is open, so it must stay unchanged and
  // outlive the face.
  std::vector<std::uint8_t> bytes;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // 0 means no size selected yet; raster_size never returns 0, so the first use selects one.
  int current_px = 0;
  // References returned by glyph() survive later insertions, because unordered_map does not move
  // its elements when it grows.
  std::unordered_map<std::uint64_t, Glyph> glyphs;
  std::unordered_map<int, std::vector<Page>> pages;  // by raster size

  // The face must go before the library that owns it, and both before `bytes`, which is destroyed
  // after this body. A font that was never drawn has no pages and makes no GL call here.
  ~Impl() {
    for (auto& [px, list] : pages) {
      for (auto& p : list) {
        if (p.texture != 0) glDeleteTextures(1, &p.texture);
      }
    }
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }

  void set_size(int px) {
    if (px != current_px) {
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
      current_px = px;
    }
  }

  // Returns the cached glyph or rasterises it now. The key holds the raster size in the high 32
  // bits and the codepoint in the low ones. A character the face lacks gets index 0, the font's
  // missing-glyph shape. If loading fails, an empty glyph with zero advance is cached, so it is
  // not tried again.
  Glyph& glyph(char32_t cp, int px) {
    const std::uint64_t key = (static_cast<std::uint64_t>(px) << 32) | static_cast<std::uint64_t>(cp);
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second;
    set_size(px);
    Glyph g;
    g.index = FT_Get_Char_Index(face, cp);
    if (FT_Load_Glyph(face, g.index, FT_LOAD_RENDER) == 0) {
      const FT_GlyphSlot slot = face->glyph;
      // FreeType gives advances in 1/64 pixel: 640 means 10 pixels.
      g.advance = static_cast<float>(slot->advance.x) / 64.0F;
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.width = static_cast<int>(slot->bitmap.width);
      g.rows = static_cast<int>(slot->bitmap.rows);
      if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && g.width > 0 && g.rows > 0) {
        g.bitmap.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.rows));
        for (int r = 0; r < g.rows; ++r) {
          // Rows in FreeType's bitmap lie `pitch` bytes apart, which can exceed the width, so each
          // row is copied on its own.
          const unsigned char* src = slot->bitmap.buffer + static_cast<std::ptrdiff_t>(r) * slot->bitmap.pitch;
          std::copy(src, src + g.width, g.bitmap.begin() + static_cast<std::ptrdiff_t>(r) * g.width);
        }
      } else {
        // Blanks and bitmaps that are not 8-bit grey keep their advance but get no box: they take
        // up space and draw nothing.
        g.width = g.rows = 0;
      }
    }
    return glyphs.emplace(key, std::move(g)).first->second;
  }

  // FreeType's descender is negative below the baseline; the sign is flipped to fit FontMetrics.
  FontMetrics metrics(int px) {
    set_size(px);
    const auto& m = face->size->metrics;
    return FontMetrics{static_cast<float>(m.ascender) / 64.0F, static_cast<float>(-m.descender) / 64.0F,
                       static_cast<float>(m.height) / 64.0F};
  }

  // Finds room for the glyph on the newest page of its raster size and uploads it. Blank glyphs,
  // and those too large for a page with its border, return early and keep page at -1.
  void place(Glyph& g, int px) {
    if (g.width == 0 || g.rows == 0 || g.width + 2 > kPageSize || g.rows + 2 > kPageSize) return;
    auto& list = pages[px];
    Page* page = list.empty() ? nullptr : &list.back();
    // The shelf is full, so the next one starts below its tallest glyph: y 1 with height 20 leads
    // to y 22, one empty texel between them.
    if (page != nullptr && page->x + g.width + 1 > kPageSize) {
      page->x = 1;
      page->y += page->shelf_height + 1;
      page->shelf_height = 0;
    }
    if (page == nullptr || page->y + g.rows + 1 > kPageSize) {
      Page fresh;
      glGenTextures(1, &fresh.texture);
      glBindTexture(GL_TEXTURE_2D, fresh.texture);
      // Zeros make the gaps between glyphs transparent; a null pointer would leave the texture's
      // contents undefined.
      std::vector<std::uint8_t> zeros(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // Sample as white with the coverage in alpha, so the sprite shader draws glyphs unchanged.
      const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
      glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
      list.push_back(fresh);
      // Taken after the push, which may move the pages. Glyphs store a page index rather than a
      // pointer for the same reason.
      page = &list.back();
    }
    glBindTexture(GL_TEXTURE_2D, page->texture);
    // Bitmap rows are tightly packed; with GL's default alignment of 4, a glyph 7 pixels wide
    // would be read with skewed rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, page->x, page->y, g.width, g.rows, GL_RED, GL_UNSIGNED_BYTE, g.bitmap.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    g.page = static_cast<int>(list.size() - 1);
    g.uv_min = glm::vec2(page->x, page->y) / static_cast<float>(kPageSize);
    g.uv_max = glm::vec2(page->x + g.width, page->y + g.rows) / static_cast<float>(kPageSize);
    page->x += g.width + 1;
    page->shelf_height = std::max(page->shelf_height, g.rows);
  }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

Font Font::from_bytes(std::vector<std::uint8_t> bytes, const std::string& name) {
  auto impl = std::make_unique<Impl>();
  impl->name = name;
  // The bytes reach their final place before the face is opened on them. Moving a Font later moves
  // only the pointer to Impl, so the face's view of them stays valid.
  impl->bytes = std::move(bytes);
  if (FT_Init_FreeType(&impl->library) != 0) throw std::runtime_error("cannot start FreeType for font " + name);
  if (impl->bytes.empty() ||
      FT_New_Memory_Face(impl->library, impl->bytes.data(), static_cast<FT_Long>(impl->bytes.size()), 0,
                         &impl->face) != 0) {
    impl->face = nullptr;
    throw std::runtime_error("cannot read font " + name + ": not a font file FreeType understands");
  }
  if (!FT_IS_SCALABLE(impl->face)) throw std::runtime_error("cannot use font " + name + ": it is not scalable");
  return Font(std::move(impl));
}

Font Font::from_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open font " + path.string());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return from_bytes(std::move(bytes), path.string());
}

// Sizes over the raster limit are scaled up: 400 is measured at 256 and multiplied by 1.5625. A
// size of zero or less gives all zeros.
FontMetrics Font::metrics(float size) const {
  const int px = raster_size(size);
  const float scale = size > 0.0F ? size / static_cast<float>(px) : 0.0F;
  FontMetrics m = impl_->metrics(px);
  return FontMetrics{m.ascent * scale, m.descent * scale, m.line_height * scale};
}

float Font::advance(char32_t codepoint, float size) const {
  const int px = raster_size(size);
  const float scale = size > 0.0F ? size / static_cast<float>(px) : 0.0F;
  return impl_->glyph(codepoint, px).advance * scale;
}

float Font::measure_width(std::string_view text, float size) const { return layout(text, size).size.x; }

TextLayout Font::layout(std::string_view text, float size, std::optional<float> max_width,
                        TextJustify justify) const {
  TextLayout out;
  out.font_size = size;
  if (!(size > 0.0F) || !std::isfinite(size)) return out;
  const int px = raster_size(size);
  const float scale = size / static_cast<float>(px);
  const FontMetrics m = impl_->metrics(px);
  const std::u32string cps = decode_utf8(text);
  if (cps.empty()) return out;

  // Break into lines of codepoints.
  std::vector<std::u32string> lines;
  auto width_of = [&](const std::u32string& s) {
    float w = 0.0F;
    for (char32_t c : s) w += impl_->glyph(c, px).advance;
    return w * scale;
  };
  std::size_t start = 0;
  // `<=` lets an empty last paragraph through, so "a\n" gives two lines, the second one empty.
  while (start <= cps.size()) {
    std::size_t end = cps.find(U'\n', start);
    if (end == std::u32string::npos) end = cps.size();
    std::u32string paragraph = cps.substr(start, end - start);
    if (!max_width) {
      lines.push_back(std::move(paragraph));
    } else {
      std::u32string line;
      std::size_t pos = 0;
      // Words are added greedily while the line fits. The first word on a line is accepted without
      // a width test, which is what lets an overlong word stand alone instead of looping. Two
      // spaces in a row yield an empty word, which keeps the second space.
      while (pos <= paragraph.size()) {
        std::size_t space = paragraph.find(U' ', pos);
        if (space == std::u32string::npos) space = paragraph.size();
        const std::u32string word = paragraph.substr(pos, space - pos);
        std::u32string candidate = line.empty() ? word : line + U' ' + word;
        if (!line.empty() && width_of(candidate) > *max_width) {
          lines.push_back(std::move(line));
          line = word;
        } else {
          line = std::move(candidate);
        }
        pos = space + 1;
      }
      lines.push_back(std::move(line));
    }
    start = end + 1;
  }

  for (const auto& line : lines) {
    float w = 0.0F;
    // Trailing blanks do not count towards a line's width.
    std::size_t visible = line.size();
    while (visible > 0 && line[visible - 1] == U' ') --visible;
    w = width_of(line.substr(0, visible));
    out.line_widths.push_back(w);
    out.size.x = std::max(out.size.x, w);
  }
  out.size.y = static_cast<float>(lines.size()) * m.line_height * scale;

  for (std::size_t li = 0; li < lines.size(); ++li) {
    float x = 0.0F;
    // With a widest line of 100 and this one 60 wide, centring starts at 20 and right alignment at
    // 40.
    if (justify == TextJustify::Center) x = (out.size.x - out.line_widths[li]) / 2.0F;
    if (justify == TextJustify::Right) x = out.size.x - out.line_widths[li];
    const float baseline = (m.ascent + static_cast<float>(li) * m.line_height) * scale;
    for (char32_t c : lines[li]) {
      const Glyph& g = impl_->glyph(c, px);
      if (g.width > 0 && g.rows > 0) {
        // `top` is how far the bitmap rises above the baseline; it is subtracted because y runs
        // down.
        out.glyphs.push_back(PositionedGlyph{c, {x + static_cast<float>(g.left) * scale,
                                                 baseline - static_cast<float>(g.top) * scale},
                                             glm::vec2(static_cast<float>(g.width), static_cast<float>(g.rows)) *
                                                 scale});
      }
      x += g.advance * scale;
    }
  }
  return out;
}

// Uploads the glyph on its first request and reuses that place afterwards. The result has texture
// 0 when place() found nothing to upload.
Font::AtlasGlyph Font::atlas_glyph(char32_t codepoint, float size) const {
  const int px = raster_size(size);
  Glyph& g = impl_->glyph(codepoint, px);
  if (g.page < 0) impl_->place(g, px);
  if (g.page < 0) return {};
  return AtlasGlyph{impl_->pages[px][static_cast<std::size_t>(g.page)].texture, g.uv_min, g.uv_max};
}

}  // namespace engine::render
