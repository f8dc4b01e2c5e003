#pragma once
// Layout style of one UI node: the flexbox subset our screens use.
//
// Every field has the layout default, so a default-constructed Style is a
// relatively positioned flex container that lays its children out in a row,
// packs them at the start of the main axis, stretches them across the cross
// axis, has no margin, padding or border, grows 0 and shrinks 1.
//
// Units (`Val`):
//   Auto       automatic (size from content, or automatic margin)
//   Px(v)      logical pixels
//   Percent(v) v % of the containing block (see below)
//   Vw(v)/Vh(v) v hundredths of the window's width / height
//
// What a percentage resolves against:
//   width, min_width, max_width, left, right         the parent's content width
//   height, min_height, max_height, top, bottom      the parent's content height
//   flex_basis                                       the parent's content main size
//   margin, padding and border on ALL four sides     the parent's content WIDTH
//     (as in CSS, so that a padding of 5 % is the same on every side)
// A percentage against a size that is not known yet counts as Auto (for sizes
// and offsets) or as 0 (for margins, paddings and borders).
//
// Sizes are border-box sizes: width and height include padding and border.
// `aspect_ratio` is width / height; it fills in the automatic axis from the
// definite one after that axis has been clamped by its min and max. Values
// that make no sense (negative sizes, NaN, a ratio <= 0) are treated as
// Auto / absent rather than propagated.

#include <optional>

namespace engine::ui {

struct Val {
  enum class Unit : unsigned char { Auto, Px, Percent, Vw, Vh };
  Unit unit = Unit::Auto;
  float value = 0.0f;

  static constexpr Val auto_() { return {}; }
  static constexpr Val px(float v) { return {Unit::Px, v}; }
  static constexpr Val percent(float v) { return {Unit::Percent, v}; }
  static constexpr Val vw(float v) { return {Unit::Vw, v}; }
  static constexpr Val vh(float v) { return {Unit::Vh, v}; }

  constexpr bool is_auto() const { return unit == Unit::Auto; }
  friend constexpr bool operator==(const Val&, const Val&) = default;
};

inline constexpr Val Auto{};
constexpr Val Px(float v) { return Val::px(v); }
constexpr Val Percent(float v) { return Val::percent(v); }
constexpr Val Vw(float v) { return Val::vw(v); }
constexpr Val Vh(float v) { return Val::vh(v); }

// Four sides of a box (margin, padding, border, offsets).
struct Edges {
  Val left{};
  Val right{};
  Val top{};
  Val bottom{};

  static constexpr Edges all(Val v) { return {v, v, v, v}; }
  static constexpr Edges axes(Val horizontal, Val vertical) {
    return {horizontal, horizontal, vertical, vertical};
  }
  friend constexpr bool operator==(const Edges&, const Edges&) = default;
};

enum class Display : unsigned char { Flex, None };
enum class PositionType : unsigned char { Relative, Absolute };
enum class FlexDirection : unsigned char { Row, Column, RowReverse, ColumnReverse };
enum class FlexWrap : unsigned char { NoWrap, Wrap };
enum class JustifyContent : unsigned char { Start, Center, End, SpaceBetween, SpaceAround, SpaceEvenly };
enum class AlignItems : unsigned char { Stretch, Start, Center, End };
enum class AlignSelf : unsigned char { Auto, Stretch, Start, Center, End };

struct Style {
  Display display = Display::Flex;
  PositionType position_type = PositionType::Relative;
  // Offsets: for absolute nodes, from the parent's padding box edges; for
  // relative nodes, a visual shift after layout (left wins over right, top
  // over bottom).
  Edges inset{};

  FlexDirection flex_direction = FlexDirection::Row;
  FlexWrap flex_wrap = FlexWrap::NoWrap;
  JustifyContent justify_content = JustifyContent::Start;
  AlignItems align_items = AlignItems::Stretch;
  AlignSelf align_self = AlignSelf::Auto;

  float flex_grow = 0.0f;
  float flex_shrink = 1.0f;
  Val flex_basis{};

  Val width{};
  Val height{};
  Val min_width{};
  Val min_height{};
  Val max_width{};
  Val max_height{};
  std::optional<float> aspect_ratio{};

  Edges margin = Edges::all(Px(0));
  Edges padding = Edges::all(Px(0));
  Edges border = Edges::all(Px(0));
};

}  // namespace engine::ui
