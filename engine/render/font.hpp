#pragma once
// Fonts: a FreeType face with text measurement, layout and a GPU glyph atlas.
//
// Load with `Font::from_file` or `Font::from_bytes` (std::runtime_error naming
// the font when FreeType cannot read it). Measurement and layout need no GL
// context: `metrics(size)` gives ascent, descent and line height in pixels for
// a font size in pixels; `advance` one character's advance; `layout` places
// UTF-8 text (invalid bytes become U+FFFD) in lines, breaking at "\n" and,
// with a `max_width`, at spaces (a word longer than the width overflows on its
// own line). Positions are in pixels, x right and y down from the block's
// top-left; each line's baseline lies at ascent + line * line_height; lines are
// justified within the widest line. A line's width is exactly the sum of its
// characters' `advance`s (no kerning), so a layout that measures with `advance`
// agrees with what is drawn.
//
// Glyphs are rasterised at the size rounded to whole pixels (at most 256; larger
// sizes scale that raster) and packed into 1024x1024 single-channel atlas pages
// the first time the renderer draws them, so drawing needs the GL context
// current, and a Font that has been drawn must be destroyed while it still is.
// Methods are const (the caches are internal) but not thread-safe.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine::render {

enum class TextJustify { Left, Center, Right };

struct FontMetrics {
  float ascent = 0.0F;       // above the baseline, positive
  float descent = 0.0F;      // below the baseline, positive
  float line_height = 0.0F;  // baseline to baseline
};

struct PositionedGlyph {
  char32_t codepoint = 0;
  glm::vec2 position{0.0F};  // top-left of the glyph's bitmap box
  glm::vec2 size{0.0F};      // bitmap box size (0 for blanks)
};

struct TextLayout {
  float font_size = 0.0F;
  std::vector<PositionedGlyph> glyphs;  // visible glyphs only
  std::vector<float> line_widths;
  glm::vec2 size{0.0F};  // widest line x number of lines * line height
};

// Decodes UTF-8; each invalid or truncated sequence becomes U+FFFD.
std::u32string decode_utf8(std::string_view text);

class Font {
 public:
  static Font from_file(const std::filesystem::path& path);
  static Font from_bytes(std::vector<std::uint8_t> bytes, const std::string& name = "<memory>");
  ~Font();
  Font(Font&&) noexcept;
  Font& operator=(Font&&) noexcept;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  FontMetrics metrics(float size) const;
  float advance(char32_t codepoint, float size) const;
  // Width of `text` laid out as one line (no wrapping; "\n" starts new lines and the widest counts).
  float measure_width(std::string_view text, float size) const;
  TextLayout layout(std::string_view text, float size, std::optional<float> max_width = std::nullopt,
                    TextJustify justify = TextJustify::Left) const;

  // Where a glyph lives in the atlas (the renderer's use; needs the GL context current).
  struct AtlasGlyph {
    std::uint32_t texture = 0;  // 0: nothing to draw
    glm::vec2 uv_min{0.0F};
    glm::vec2 uv_max{0.0F};
  };
  AtlasGlyph atlas_glyph(char32_t codepoint, float size) const;

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
