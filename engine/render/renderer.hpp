#pragma once
// The renderer: draws one Frame (see draw.hpp) into the current GL context's
// default framebuffer.
//
// Construct it with an OpenGL 3.3 core context current (the window module
// makes one); it throws std::runtime_error when the context is older than 3.3
// or a shader does not build. Destroy it while the context is still current.
//
// Each `render(frame)`:
//   1. for the active cameras in ascending order: clear (or not) each one's
//      HDR image, draw its list (3-D meshes or 2-D sprites and text), bloom it
//      when the camera has HDR on and bloom settings with an intensity above 0
//      (downsample/upsample chain from a quarter of the size), tonemap and
//      dither it, and composite it over the frame so far;
//   2. draw the UI list over that, in screen pixels, in list order;
//   3. write the result, sRGB-encoded, to the default framebuffer.
// One file per pass: mesh_pass, quad_pass, bloom_pass, tonemap_pass,
// present_pass. Each pixel is paid for once where the picture allows it:
//   - a camera that clears to an opaque colour hides the cameras before it:
//     they are not drawn, and nothing under it is cleared;
//   - a camera that neither clears nor has anything to draw is skipped;
//   - a camera that clears to an opaque colour and draws nothing shows one
//     colour: it is bloomed and tonemapped once, on the CPU, and cleared;
//   - a 3-D camera whose scene has changed, since its image was drawn, only
//     by meshes moving less than a pixel on screen (a slowly turning
//     planet) shows that image again, with its bloom: see still_scene.hpp;
//   - a camera's bloom is mixed in while tonemapping, not by a pass of its own;
//   - two cameras tonemapped together are bloomed in the same passes (each
//     pass draws both chains' level);
//   - two cameras in a row are tonemapped by one pass, the second laid over
//     the first in the shader (the same as blending it over the first's
//     output, without the picture written and read in between);
//   - the image of a camera that clears opaque may drop its alpha
//     (see OpaqueHdrFormat); the picture is kept in 8-bit sRGB and presented
//     by a copy.
// A frame of size 0 draws nothing. Draws with missing resources (null mesh,
// material or font) are skipped. Point lights beyond the 16th are ignored with
// a warning. Light powers, colours and bloom settings are sanitised (NaN and
// inf cannot reach the image).

#include <cstdint>
#include <memory>

#include "engine/render/draw.hpp"
#include "engine/render/texture.hpp"

namespace engine::render {

struct RenderStats {
  int cameras = 0;   // cameras drawn (hidden and empty ones are skipped)
  int draw_calls = 0;
  int quads = 0;   // sprites, glyphs and UI quads submitted
  int meshes = 0;  // mesh draws submitted
  // Of `cameras`, the 3-D cameras whose image from an earlier frame still
  // showed their scene (the meshes moved less than a pixel since it was
  // drawn, nothing else changed): not drawn again, nor bloomed.
  int cameras_kept = 0;
};

// How the image of a camera that clears to an opaque colour is stored.
// `Auto` takes the cheaper for the rasteriser: R11G11B10F (half the bytes of
// RGBA16F) on graphics hardware; RGBA16F on rasterisers that run on the CPU,
// where unpacking the packed format costs more than the bytes it saves.
enum class OpaqueHdrFormat { Auto, R11g11b10f, Rgba16f };

// Where the small levels of the bloom chain are made. `Auto` takes the CPU on
// rasterisers that run on the CPU, where a pass costs waking and waiting for
// the rasteriser's threads however few its pixels (one read back replaces a
// dozen passes), and the graphics hardware elsewhere (where a read back would
// stall it). See bloom_pass.hpp.
enum class BloomSmallLevels { Auto, Gpu, Cpu };

// How the first bloom level (a quarter of the image's size) is filtered from
// the image. `Wide` weighs a 6x6 footprint around each of its pixels (thirteen
// bilinear reads, neighbours' footprints overlapping) and damps single very
// bright pixels (Karis' luma weights); `Box` averages the 4x4 pixels each
// stands for (four reads). Both carry all the light past the threshold, and
// the glow reaches as far; with `Box` a small light's glow is a little more
// concentrated (a little brighter near it), follows the light in steps of
// four pixels instead of gliding, and a lone very bright pixel is not damped.
// `Auto` takes `Box` on rasterisers that run on the CPU, where the reads are
// what the pass costs, and `Wide` elsewhere.
enum class BloomFirstFilter { Auto, Wide, Box };

class Renderer {
 public:
  explicit Renderer(OpaqueHdrFormat opaque_format = OpaqueHdrFormat::Auto,
                    BloomSmallLevels small_bloom_levels = BloomSmallLevels::Auto,
                    BloomFirstFilter first_bloom_filter = BloomFirstFilter::Auto);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void render(const Frame& frame);

  // A 1x1 opaque white texture (what untextured quads sample).
  const Texture& white_texture() const;
  RenderStats last_stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
