#pragma once
// What a UI node shows. A node (an entity with a `Style`, components.hpp) may
// carry any of these; they draw in this order, all in the node's drawn rect:
//
//   BackgroundColor  a flat colour filling the border box (transparent: none)
//   ImageNode        a picture stretched over the border box, multiplied by
//                    `tint`; with an `render::TextureAtlas` on the same
//                    entity only that frame of the sheet is shown (the sprite
//                    animation steps `index` like on any sprite sheet)
//   TextNode         one text section: value, font, size in pixels, colour and
//                    justification; lines break at "\n" and, when the node is
//                    narrower than the text, at spaces
//
// Colours are linear (render::Color; use Color::srgb for colours
// written as designers write them). An image or font that is not loaded yet
// draws nothing and, until it is, sizes its node as empty; the layout runs
// every frame, so the node takes its size as soon as the asset is there.
//
// Sizing (filled in by ui_content_system, render_glue.hpp): an ImageNode
// gives its node the natural size of its picture (the atlas frame's size when
// it has a TextureAtlas), a TextNode the measured size of its text; explicit
// sizes in the Style win as usual.

#include <string>

#include "engine/assets/handle.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/color.hpp"
#include "engine/ui/text_layout.hpp"

namespace engine::ui {

struct BackgroundColor {
  render::Color color = render::kTransparent;
};

struct ImageNode {
  assets::Handle<render::Image> image;
  render::Color tint = render::kWhite;
};

struct TextNode {
  std::string value;
  assets::Handle<render::FontAsset> font;
  float size = 16.0f;
  render::Color color = render::kWhite;
  TextJustify justify = TextJustify::Left;
};

}  // namespace engine::ui
