/*
 * Wraps a Style in setters that write a field and return the same builder, so calls chain and a
 * later call overrides an earlier one on the same field. The finished builder converts implicitly
 * to a Style, which lets a test pass the chain straight to a function taking one.
 */
#pragma once
// Fluent Style builder for UI tests: S().w(Px(100)).h(Percent(50)).grow(1)

#include "engine/ui/style.hpp"

namespace engine::ui::test {

struct S {
  Style s;
  S& w(Val v) { return s.width = v, *this; }
  S& h(Val v) { return s.height = v, *this; }
  // Goes through w() and h(), so it replaces both sizes set earlier in the chain.
  S& size(Val width, Val height) { return w(width).h(height); }
  S& min_w(Val v) { return s.min_width = v, *this; }
  S& max_w(Val v) { return s.max_width = v, *this; }
  S& min_h(Val v) { return s.min_height = v, *this; }
  S& max_h(Val v) { return s.max_height = v, *this; }
  S& aspect(float r) { return s.aspect_ratio = r, *this; }
  S& column() { return s.flex_direction = FlexDirection::Column, *this; }
  S& column_reverse() { return s.flex_direction = FlexDirection::ColumnReverse, *this; }
  S& row_reverse() { return s.flex_direction = FlexDirection::RowReverse, *this; }
  S& wrap() { return s.flex_wrap = FlexWrap::Wrap, *this; }
  S& justify(JustifyContent j) { return s.justify_content = j, *this; }
  S& align(AlignItems a) { return s.align_items = a, *this; }
  S& self(AlignSelf a) { return s.align_self = a, *this; }
  // Sets both axes; a later justify() or align() replaces just its own half.
  S& centred() { return justify(JustifyContent::Center).align(AlignItems::Center); }
  S& grow(float g) { return s.flex_grow = g, *this; }
  S& shrink(float f) { return s.flex_shrink = f, *this; }
  S& basis(Val v) { return s.flex_basis = v, *this; }
  S& margin(Edges e) { return s.margin = e, *this; }
  // Edges are given as left, right, top, bottom, not in the CSS order.
  S& margin(Val l, Val r, Val t, Val b) { return margin(Edges{l, r, t, b}); }
  S& padding(Edges e) { return s.padding = e, *this; }
  S& border(Edges e) { return s.border = e, *this; }
  S& absolute() { return s.position_type = PositionType::Absolute, *this; }
  S& inset(Val l, Val r, Val t, Val b) { return s.inset = Edges{l, r, t, b}, *this; }
  S& hidden() { return s.display = Display::None, *this; }
  // Hands out a copy. The setters return a reference to the builder, so a chain begun on a
  // temporary S() should be stored as a Style, not as an S&, which would dangle after the
  // statement.
  operator Style() const { return s; }  // NOLINT(google-explicit-constructor)
};

}  // namespace engine::ui::test
