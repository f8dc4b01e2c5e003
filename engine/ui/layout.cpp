#include "engine/ui/layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace engine::ui {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kEpsilon = 1e-4f;
using OptF = std::optional<float>;

struct MaybeSize {
  OptF w;
  OptF h;
};

enum Side { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

// Min wins over max, as in CSS.
float clampf(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The small helpers below are forced inline: returned std::optional<float>
// values otherwise go through memory and stall the per-node resolution.

// The hot form: NaN stands for "no value" (an unknown basis, Auto, or a
// result that is not finite). Returning a plain float keeps this cheap; it
// runs a dozen times per node and pass.
[[gnu::always_inline]] inline float resolve_raw(Val v, float basis, Size window) {
  float r = kNaN;
  switch (v.unit) {
    case Val::Unit::Auto:
      return kNaN;
    case Val::Unit::Px:
      r = v.value;
      break;
    case Val::Unit::Percent:
      r = basis * v.value * 0.01f;
      break;
    case Val::Unit::Vw:
      r = window.width * v.value * 0.01f;
      break;
    case Val::Unit::Vh:
      r = window.height * v.value * 0.01f;
      break;
  }
  return std::isfinite(r) ? r : kNaN;
}

[[gnu::always_inline]] inline float nan_if_none(OptF v) { return v ? *v : kNaN; }

[[gnu::always_inline]] inline OptF resolve(Val v, OptF basis, Size window) {
  const float r = resolve_raw(v, nan_if_none(basis), window);
  if (std::isnan(r)) return std::nullopt;
  return r;
}

[[gnu::always_inline]] inline OptF resolve_size(Val v, OptF basis, Size window) {
  OptF r = resolve(v, basis, window);
  if (r && *r < 0.0f) return std::nullopt;
  return r;
}

// Edge widths: Auto and unknown count as 0.
[[gnu::always_inline]] inline float edge_or_zero(Val v, float basis, Size window) {
  const float r = resolve_raw(v, basis, window);
  return std::isnan(r) ? 0.0f : r;
}

// Sizes: negative counts as no value.
[[gnu::always_inline]] inline float size_raw(Val v, float basis, Size window) {
  const float r = resolve_raw(v, basis, window);
  return r >= 0.0f ? r : kNaN;
}

// A node's style resolved against its parent's content box.
struct Box {
  OptF style_w;  // definite width / height from the style, clamped by min / max
  OptF style_h;
  float min_w = 0.0f;  // never below padding + border
  float max_w = kInf;
  float min_h = 0.0f;
  float max_h = kInf;
  float margin[4] = {};
  bool margin_auto[4] = {};
  float pad[4] = {};
  float border[4] = {};
  OptF aspect;

  float pb(int side) const { return pad[side] + border[side]; }
  float pb_w() const { return pb(kLeft) + pb(kRight); }
  float pb_h() const { return pb(kTop) + pb(kBottom); }
};

Box resolve_box(const Style& s, MaybeSize pc, Size window) {
  Box b;
  const float pw = nan_if_none(pc.w);
  const float ph = nan_if_none(pc.h);
  const Val margins[4] = {s.margin.left, s.margin.right, s.margin.top, s.margin.bottom};
  const Val pads[4] = {s.padding.left, s.padding.right, s.padding.top, s.padding.bottom};
  const Val borders[4] = {s.border.left, s.border.right, s.border.top, s.border.bottom};
  for (int i = 0; i < 4; ++i) {
    b.margin_auto[i] = margins[i].is_auto();
    b.margin[i] = edge_or_zero(margins[i], pw, window);
    b.pad[i] = std::max(0.0f, edge_or_zero(pads[i], pw, window));
    b.border[i] = std::max(0.0f, edge_or_zero(borders[i], pw, window));
  }
  const float min_w = size_raw(s.min_width, pw, window);
  const float min_h = size_raw(s.min_height, ph, window);
  const float max_w = size_raw(s.max_width, pw, window);
  const float max_h = size_raw(s.max_height, ph, window);
  b.min_w = std::max(b.pb_w(), std::isnan(min_w) ? 0.0f : min_w);
  b.min_h = std::max(b.pb_h(), std::isnan(min_h) ? 0.0f : min_h);
  b.max_w = std::isnan(max_w) ? kInf : max_w;
  b.max_h = std::isnan(max_h) ? kInf : max_h;
  const float w = size_raw(s.width, pw, window);
  const float h = size_raw(s.height, ph, window);
  if (!std::isnan(w)) b.style_w = clampf(w, b.min_w, b.max_w);
  if (!std::isnan(h)) b.style_h = clampf(h, b.min_h, b.max_h);
  if (s.aspect_ratio && std::isfinite(*s.aspect_ratio) && *s.aspect_ratio > 0.0f) b.aspect = *s.aspect_ratio;
  return b;
}

// Sizes the parent fixed win over the style's; then the aspect ratio fills in
// a missing axis from the other one (which is already clamped).
[[gnu::always_inline]] inline MaybeSize fill_known(const Box& b, MaybeSize known) {
  MaybeSize k{known.w ? known.w : b.style_w, known.h ? known.h : b.style_h};
  if (b.aspect) {
    if (k.w && !k.h) {
      k.h = clampf(*k.w / *b.aspect, b.min_h, b.max_h);
    } else if (k.h && !k.w) {
      k.w = clampf(*k.h * *b.aspect, b.min_w, b.max_w);
    }
  }
  return k;
}

AlignItems effective_align(AlignSelf self, AlignItems items) {
  switch (self) {
    case AlignSelf::Auto:
      return items;
    case AlignSelf::Stretch:
      return AlignItems::Stretch;
    case AlignSelf::Start:
      return AlignItems::Start;
    case AlignSelf::Center:
      return AlignItems::Center;
    case AlignSelf::End:
      return AlignItems::End;
  }
  return items;
}

float finite_or_zero(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

// Grow and shrink factors: negative, NaN or infinite count as 0.
float factor(float f) { return finite_or_zero(f); }

constexpr float kNoValue = -1.0f;  // cache encoding of an absent size
float encode(OptF v) { return v ? *v : kNoValue; }

}  // namespace

struct LayoutEngine::Item {
  NodeId id = kNoNode;
  Box box;
  AlignItems align = AlignItems::Stretch;
  // Margins by flow side: main start / end, cross start / end.
  float m_ms = 0.0f, m_me = 0.0f, m_cs = 0.0f, m_ce = 0.0f;
  bool a_ms = false, a_me = false, a_cs = false, a_ce = false;
  float min_main = 0.0f, max_main = kInf, min_cross = 0.0f, max_cross = kInf;
  OptF def_main, def_cross;
  bool stretched_definite = false;
  // The automatic minimum main size is worked out only when a line overflows
  // (it cannot matter otherwise): what measuring the content needs is kept.
  bool min_pending = false;
  OptF cross_known;
  Size room{};
  float base = 0.0f, hypo = 0.0f, target = 0.0f, cross = 0.0f;
  bool frozen = false;
  float violation = 0.0f;
  float pos_main = 0.0f, pos_cross = 0.0f;

  float main_margins() const { return m_ms + m_me; }
  float cross_margins() const { return m_cs + m_ce; }
};

struct LayoutEngine::Line {
  std::size_t begin = 0;  // item indices, relative to the container's first item
  std::size_t end = 0;
  float cross = 0.0f;
};

struct LayoutEngine::CacheEntry {
  bool valid = false;
  float known_w = 0, known_h = 0, avail_w = 0, avail_h = 0, pc_w = 0, pc_h = 0;
  Size result{};
};

LayoutEngine::LayoutEngine() = default;
LayoutEngine::~LayoutEngine() = default;
LayoutEngine::LayoutEngine(LayoutEngine&&) noexcept = default;
LayoutEngine& LayoutEngine::operator=(LayoutEngine&&) noexcept = default;

// One run of the layout over a tree. Item and line scratch lives in the
// engine's vectors used as stacks: a container pushes its items, measures or
// lays out its children (which push and pop their own), then pops. Items are
// therefore always addressed by index, never by a reference kept across a
// recursive call.
class FlexPass {
 public:
  enum class Mode { Measure, Layout };

  FlexPass(LayoutEngine& engine, const LayoutTree& tree, Size window, const TextMeasure* text)
      : e_(engine), tree_(tree), window_(window), text_(text) {}

  void run() {
    const Box viewport{};
    const Style viewport_style{};
    for (NodeId root : tree_.roots()) {
      const Style& s = tree_.style(root);
      if (s.display == Display::None) continue;
      if (s.position_type == PositionType::Absolute) {
        place_absolute(root, window_, Vec2{}, 0.0f, 0.0f);
      } else {
        flex(viewport_style, viewport, root, true, MaybeSize{window_.width, window_.height}, window_, Mode::Layout,
             Vec2{});
      }
    }
  }

 private:
  using Item = LayoutEngine::Item;
  using Line = LayoutEngine::Line;

  // With `content_height`, the node's own height is left out: the height its
  // content takes (at the width it gets), as its automatic minimum needs.
  Size compute(NodeId id, MaybeSize known, Size avail, MaybeSize pc, Mode mode, Vec2 origin,
               bool content_height = false) {
    const Style& s = tree_.style(id);
    Box b = resolve_box(s, pc, window_);
    if (content_height) b.style_h.reset();
    const MaybeSize k = fill_known(b, known);
    if (mode == Mode::Measure && k.w && k.h) return {*k.w, *k.h};

    LayoutEngine::CacheEntry* slot = nullptr;
    if (mode == Mode::Measure) {
      const LayoutEngine::CacheEntry probe{true, encode(k.w), encode(k.h), avail.width, avail.height,
                                           encode(pc.w), encode(pc.h), {}};
      for (int i = 0; i < 2; ++i) {
        LayoutEngine::CacheEntry& c = e_.cache_[2 * std::size_t{id} + i];
        if (c.valid && c.known_w == probe.known_w && c.known_h == probe.known_h && c.avail_w == probe.avail_w &&
            c.avail_h == probe.avail_h && c.pc_w == probe.pc_w && c.pc_h == probe.pc_h) {
          return c.result;
        }
      }
      LayoutEngine::CacheEntry& first = e_.cache_[2 * std::size_t{id}];
      LayoutEngine::CacheEntry& second = e_.cache_[2 * std::size_t{id} + 1];
      if (first.valid) second = first;
      first = probe;
      first.valid = false;  // set once the result is known
      slot = &first;
    }

    Size r{};
    if (tree_.first_child(id) == kNoNode || depth_ + 1 >= kMaxDepth) {
      r = leaf(id, b, k, avail);
    } else {
      ++depth_;
      r = flex(s, b, tree_.first_child(id), false, k, avail, mode, origin);
      --depth_;
    }
    if (slot != nullptr) {
      // The cache vector never changes size during a pass, so the slot is stable.
      slot->result = r;
      slot->valid = true;
    }
    return r;
  }

  Size leaf(NodeId id, const Box& b, MaybeSize k, Size avail) {
    const float pbw = b.pb_w();
    const float pbh = b.pb_h();
    float w = 0.0f;
    float h = 0.0f;
    switch (tree_.content(id)) {
      case ContentKind::Image: {
        const Size n = tree_.image_size(id);
        const float nw = finite_or_zero(n.width);
        const float nh = finite_or_zero(n.height);
        OptF ratio = b.aspect;
        if (!ratio && nw > 0.0f && nh > 0.0f) ratio = nw / nh;
        if (k.w && k.h) {
          w = *k.w;
          h = *k.h;
        } else if (k.w) {
          w = *k.w;
          h = clampf(ratio ? std::max(0.0f, w - pbw) / *ratio + pbh : nh + pbh, b.min_h, b.max_h);
        } else if (k.h) {
          h = *k.h;
          w = clampf(ratio ? std::max(0.0f, h - pbh) * *ratio + pbw : nw + pbw, b.min_w, b.max_w);
        } else {
          w = clampf(nw + pbw, b.min_w, b.max_w);
          h = (ratio && w != nw + pbw) ? (w - pbw) / *ratio + pbh : nh + pbh;
          h = clampf(h, b.min_h, b.max_h);
        }
        break;
      }
      case ContentKind::Text: {
        if (k.w && k.h) {
          w = *k.w;
          h = *k.h;
          break;
        }
        const float limit = k.w ? *k.w : std::min(avail.width, b.max_w);
        const float max_text_w = std::max(0.0f, limit - pbw);
        Size t{};
        if (text_ != nullptr) t = text_->measure(id, max_text_w);
        w = k.w ? *k.w : clampf(finite_or_zero(t.width) + pbw, b.min_w, b.max_w);
        h = k.h ? *k.h : clampf(finite_or_zero(t.height) + pbh, b.min_h, b.max_h);
        break;
      }
      case ContentKind::None:
        w = k.w ? *k.w : clampf(pbw, b.min_w, b.max_w);
        h = k.h ? *k.h : clampf(pbh, b.min_h, b.max_h);
        break;
    }
    return {std::max(w, 0.0f), std::max(h, 0.0f)};
  }

  // Lays out (or only measures) the in-flow children of a container whose
  // style is `cs` and resolved box `cb`. With `only_first`, `first` is the
  // container's single child (used for the window around each root).
  Size flex(const Style& cs, const Box& cb, NodeId first, bool only_first, MaybeSize k, Size avail, Mode mode,
            Vec2 origin) {
    const bool row = cs.flex_direction == FlexDirection::Row || cs.flex_direction == FlexDirection::RowReverse;
    const bool reverse =
        cs.flex_direction == FlexDirection::RowReverse || cs.flex_direction == FlexDirection::ColumnReverse;
    const bool wrap = cs.flex_wrap == FlexWrap::Wrap;

    const float pbw = cb.pb_w();
    const float pbh = cb.pb_h();
    const OptF iw = k.w ? OptF{std::max(0.0f, *k.w - pbw)} : std::nullopt;
    const OptF ih = k.h ? OptF{std::max(0.0f, *k.h - pbh)} : std::nullopt;
    const float aw = iw ? *iw : std::max(0.0f, avail.width - pbw);
    const float ah = ih ? *ih : std::max(0.0f, avail.height - pbh);
    const MaybeSize pc{iw, ih};

    const OptF inner_main_known = row ? iw : ih;
    const OptF inner_cross_known = row ? ih : iw;
    const float main_avail = row ? aw : ah;
    const float cross_avail = row ? ah : aw;
    const float min_inner_main = std::max(0.0f, (row ? cb.min_w - pbw : cb.min_h - pbh));
    const float max_inner_main = std::max(0.0f, (row ? cb.max_w - pbw : cb.max_h - pbh));
    const float min_inner_cross = std::max(0.0f, (row ? cb.min_h - pbh : cb.min_w - pbw));
    const float max_inner_cross = std::max(0.0f, (row ? cb.max_h - pbh : cb.max_w - pbw));

    auto main_of = [row](Size s) { return row ? s.width : s.height; };
    auto cross_of = [row](Size s) { return row ? s.height : s.width; };
    auto make_size = [row](float main, float cross) { return row ? Size{main, cross} : Size{cross, main}; };
    // Only engaged values are read, so no empty optional's storage is ever copied.
    auto make_maybe = [row](OptF main, OptF cross) {
      MaybeSize m;
      if (main) (row ? m.w : m.h) = *main;
      if (cross) (row ? m.h : m.w) = *cross;
      return m;
    };

    // 1. Collect the in-flow items and their hypothetical main sizes.
    const std::size_t ib = e_.items_.size();
    for (NodeId c = first; c != kNoNode; c = only_first ? kNoNode : tree_.next_sibling(c)) {
      const Style& s = tree_.style(c);
      if (s.display == Display::None || s.position_type == PositionType::Absolute) continue;
      Item it;
      it.id = c;
      it.box = resolve_box(s, pc, window_);
      const Box& b = it.box;
      it.align = effective_align(s.align_self, cs.align_items);
      const int ms = row ? (reverse ? kRight : kLeft) : (reverse ? kBottom : kTop);
      const int me = row ? (reverse ? kLeft : kRight) : (reverse ? kTop : kBottom);
      const int xs = row ? kTop : kLeft;
      const int xe = row ? kBottom : kRight;
      it.m_ms = b.margin_auto[ms] ? 0.0f : b.margin[ms];
      it.m_me = b.margin_auto[me] ? 0.0f : b.margin[me];
      it.m_cs = b.margin_auto[xs] ? 0.0f : b.margin[xs];
      it.m_ce = b.margin_auto[xe] ? 0.0f : b.margin[xe];
      it.a_ms = b.margin_auto[ms];
      it.a_me = b.margin_auto[me];
      it.a_cs = b.margin_auto[xs];
      it.a_ce = b.margin_auto[xe];
      it.min_main = row ? b.min_w : b.min_h;
      it.max_main = row ? b.max_w : b.max_h;
      it.min_cross = row ? b.min_h : b.min_w;
      it.max_cross = row ? b.max_h : b.max_w;

      const MaybeSize style_known = fill_known(b, {});
      it.def_cross = row ? style_known.h : style_known.w;
      OptF stretched;
      if (!wrap && inner_cross_known && it.align == AlignItems::Stretch && !it.def_cross && !it.a_cs && !it.a_ce) {
        stretched = clampf(*inner_cross_known - it.cross_margins(), it.min_cross, it.max_cross);
        it.stretched_definite = true;
      }
      const OptF cross_known = it.def_cross ? it.def_cross : stretched;
      const MaybeSize known = fill_known(b, make_maybe(std::nullopt, cross_known));
      it.def_main = row ? known.w : known.h;
      if (it.stretched_definite) it.def_cross = stretched;

      it.cross_known = cross_known;
      it.room = make_size(std::max(0.0f, main_avail - it.main_margins()),
                          std::max(0.0f, cross_avail - it.cross_margins()));

      const OptF basis = resolve_size(s.flex_basis, inner_main_known, window_);
      if (basis) {
        it.base = *basis;
      } else if (it.def_main) {
        it.base = *it.def_main;
      } else {
        it.base = main_of(compute(c, make_maybe(std::nullopt, cross_known), it.room, pc, Mode::Measure, Vec2{}));
      }

      // Automatic minimum main size (a flex item's overflow is always
      // visible here): the item does not shrink below its content, or below
      // its width / height when that is smaller. A node with an aspect ratio
      // (its own, or a childless image's) and a definite cross size keeps the
      // main size that ratio gives, so shrinking never distorts it. Only an
      // overflowing line can push an item down to this minimum, and the base
      // size of an item without a flex basis is never below it, so it is
      // worked out when a line overflows (`min_pending`), except where it
      // costs nothing or a flex basis may start the item below it.
      const bool min_is_auto = row ? s.min_width.is_auto() : s.min_height.is_auto();
      const bool main_is_auto = row ? s.width.is_auto() : s.height.is_auto();
      const bool childless = tree_.first_child(c) == kNoNode;
      if (min_is_auto) {
        OptF ratio = b.aspect;
        if (!ratio && childless && tree_.content(c) == ContentKind::Image) {
          const Size natural = tree_.image_size(c);
          if (finite_or_zero(natural.width) > 0.0f && finite_or_zero(natural.height) > 0.0f) {
            ratio = natural.width / natural.height;
          }
        }
        if (ratio && main_is_auto && it.def_cross) {
          const float pb_main = row ? b.pb_w() : b.pb_h();
          const float pb_cross = row ? b.pb_h() : b.pb_w();
          // Style ratios are of the border box; an image's natural ratio is of its content box.
          const float auto_min = b.aspect ? (row ? *it.def_cross * *ratio : *it.def_cross / *ratio)
                                          : (row ? std::max(0.0f, *it.def_cross - pb_cross) * *ratio
                                                 : std::max(0.0f, *it.def_cross - pb_cross) / *ratio) +
                                                pb_main;
          it.min_main = std::max(it.min_main, std::min(auto_min, it.max_main));
        } else if (childless && tree_.content(c) == ContentKind::None) {
          // Nothing inside: the padding is the minimum already.
        } else if (!row && !basis && !it.def_main) {
          // A column measured its content's height as the base size.
          it.min_main = std::max(it.min_main, std::min(it.base, it.max_main));
        } else if (basis) {
          apply_auto_min(it, row, pc);
        } else {
          it.min_pending = true;
        }
      }
      it.hypo = clampf(it.base, it.min_main, it.max_main);
      e_.items_.push_back(it);
    }
    const std::size_t n = e_.items_.size() - ib;
    auto item = [this, ib](std::size_t i) -> Item& { return e_.items_[ib + i]; };

    // 2. Break into lines.
    const std::size_t lb = e_.lines_.size();
    {
      const float limit = inner_main_known ? *inner_main_known : main_avail;
      Line line{0, 0, 0.0f};
      float used = 0.0f;
      for (std::size_t i = 0; i < n; ++i) {
        const float outer = item(i).hypo + item(i).main_margins();
        if (wrap && i > line.begin && used + outer > limit + kEpsilon) {
          line.end = i;
          e_.lines_.push_back(line);
          line = Line{i, i, 0.0f};
          used = 0.0f;
        }
        used += outer;
      }
      line.end = n;
      e_.lines_.push_back(line);
    }
    const std::size_t nl = e_.lines_.size() - lb;
    auto line_at = [this, lb](std::size_t l) -> Line& { return e_.lines_[lb + l]; };

    // 3. The container's inner main size.
    float inner_main = 0.0f;
    if (inner_main_known) {
      inner_main = *inner_main_known;
    } else {
      // As wide (high) as the items want, at most the room on offer, but at
      // least what the items cannot shrink below.
      for (std::size_t l = 0; l < nl; ++l) {
        const Line line = line_at(l);
        float sum = 0.0f;
        for (std::size_t i = line.begin; i < line.end; ++i) sum += item(i).hypo + item(i).main_margins();
        float least = 0.0f;
        if (sum > main_avail + kEpsilon) {
          for (std::size_t i = line.begin; i < line.end; ++i) {
            resolve_auto_min(ib + i, row, pc);
            least += item(i).min_main + item(i).main_margins();
          }
        }
        inner_main = std::max(inner_main, std::min(sum, std::max(main_avail, least)));
      }
      inner_main = clampf(inner_main, min_inner_main, max_inner_main);
    }

    // 4. Resolve the flexible lengths, line by line.
    for (std::size_t l = 0; l < nl; ++l) resolve_flexible(ib, line_at(l).begin, line_at(l).end, inner_main, row, pc);

    // 5. Cross sizes of the items.
    for (std::size_t i = 0; i < n; ++i) {
      if (item(i).def_cross) {
        item(i).cross = *item(i).def_cross;
        continue;
      }
      const NodeId c = item(i).id;
      const float target = item(i).target;
      const float cross_room = std::max(0.0f, cross_avail - item(i).cross_margins());
      const Size sz = compute(c, make_maybe(target, std::nullopt), make_size(target, cross_room), pc,
                              Mode::Measure, Vec2{});
      item(i).cross = clampf(cross_of(sz), item(i).min_cross, item(i).max_cross);
    }

    // 6. Line cross sizes and the container's inner cross size.
    float lines_total = 0.0f;
    for (std::size_t l = 0; l < nl; ++l) {
      Line& line = line_at(l);
      if (!wrap && inner_cross_known) {
        line.cross = *inner_cross_known;
      } else {
        line.cross = 0.0f;
        for (std::size_t i = line.begin; i < line.end; ++i) {
          line.cross = std::max(line.cross, item(i).cross + item(i).cross_margins());
        }
      }
      lines_total += line.cross;
    }
    const float inner_cross =
        inner_cross_known ? *inner_cross_known : clampf(lines_total, min_inner_cross, max_inner_cross);
    if (!wrap) {
      line_at(0).cross = inner_cross;
    } else if (inner_cross > lines_total + kEpsilon) {
      const float extra = (inner_cross - lines_total) / static_cast<float>(nl);
      for (std::size_t l = 0; l < nl; ++l) line_at(l).cross += extra;
    }

    // 7. Stretch.
    for (std::size_t l = 0; l < nl; ++l) {
      const Line line = line_at(l);
      for (std::size_t i = line.begin; i < line.end; ++i) {
        Item& it = item(i);
        const bool auto_cross = !it.def_cross || it.stretched_definite;
        if (it.align == AlignItems::Stretch && auto_cross && !it.a_cs && !it.a_ce) {
          it.cross = clampf(line.cross - it.cross_margins(), it.min_cross, it.max_cross);
        }
      }
    }

    const Size result{k.w ? *k.w : (row ? inner_main : inner_cross) + pbw,
                      k.h ? *k.h : (row ? inner_cross : inner_main) + pbh};

    if (mode == Mode::Layout) {
      // 8. Positions along the main axis, then across.
      float line_pos = 0.0f;
      for (std::size_t l = 0; l < nl; ++l) {
        const Line line = line_at(l);
        place_line(ib, line, inner_main, line_pos, cs.justify_content);
        line_pos += line.cross;
      }
      // 9. Write rects and lay out each child's own children.
      const float content_x = origin.x + cb.pb(kLeft);
      const float content_y = origin.y + cb.pb(kTop);
      for (std::size_t i = 0; i < n; ++i) {
        const Item it = item(i);  // a copy: the recursion below may grow the item stack
        const float main_phys = reverse ? inner_main - it.pos_main - it.target : it.pos_main;
        float x = content_x + (row ? main_phys : it.pos_cross);
        float y = content_y + (row ? it.pos_cross : main_phys);
        const Size sz = make_size(it.target, it.cross);
        const Style& s = tree_.style(it.id);
        if (OptF left = resolve(s.inset.left, iw, window_)) {
          x += *left;
        } else if (OptF right = resolve(s.inset.right, iw, window_)) {
          x -= *right;
        }
        if (OptF top = resolve(s.inset.top, ih, window_)) {
          y += *top;
        } else if (OptF bottom = resolve(s.inset.bottom, ih, window_)) {
          y -= *bottom;
        }
        e_.rects_[it.id] = Rect{x, y, sz.width, sz.height};
        compute(it.id, MaybeSize{sz.width, sz.height}, sz, pc, Mode::Layout, Vec2{x, y});
      }
      // 10. Absolute children, from the padding box.
      if (!only_first) {
        const Size padding_box{std::max(0.0f, result.width - cb.border[kLeft] - cb.border[kRight]),
                               std::max(0.0f, result.height - cb.border[kTop] - cb.border[kBottom])};
        const Vec2 padding_origin{origin.x + cb.border[kLeft], origin.y + cb.border[kTop]};
        for (NodeId c = first; c != kNoNode; c = tree_.next_sibling(c)) {
          const Style& s = tree_.style(c);
          if (s.display == Display::None || s.position_type != PositionType::Absolute) continue;
          place_absolute(c, padding_box, padding_origin, cb.pad[kLeft], cb.pad[kTop]);
        }
      }
    }

    e_.items_.resize(ib);
    e_.lines_.resize(lb);
    return result;
  }

  // The content-based minimum main size of an item: the narrowest its
  // content can be laid out in a row, the height its content takes in a
  // column; no more than its own width / height if that is set. Raises
  // `min_main` to it (within `max_main`); the hypothetical size follows.
  void apply_auto_min(Item& it, bool row, MaybeSize pc) {
    float content = 0.0f;
    if (row) {
      content = min_content_width(it.id, it.box, it.def_cross, depth_);
    } else {
      const MaybeSize known{it.cross_known, std::nullopt};
      content = compute(it.id, known, it.room, pc, Mode::Measure, Vec2{}, true).height;
    }
    if (const OptF specified = row ? it.box.style_w : it.box.style_h) content = std::min(content, *specified);
    it.min_main = std::max(it.min_main, std::min(content, it.max_main));
    it.hypo = clampf(it.base, it.min_main, it.max_main);
  }

  // By index: measuring may grow the item stack.
  void resolve_auto_min(std::size_t index, bool row, MaybeSize pc) {
    if (!e_.items_[index].min_pending) return;
    Item it = e_.items_[index];
    it.min_pending = false;
    apply_auto_min(it, row, pc);
    e_.items_[index] = it;
  }

  // The min-content width of a node's border box, its own width left out: a
  // text's longest word, an image's width (from `height` through its ratio
  // when that is known), a row's items side by side, a column's (or a
  // wrapping row's) widest item. Percentages of the unknown width count as
  // automatic.
  float min_content_width(NodeId id, const Box& b, OptF height, std::size_t depth) {
    if (tree_.first_child(id) == kNoNode || depth + 1 >= kMaxDepth) {
      Box own = b;
      own.min_w = b.pb_w();
      own.max_w = kInf;
      return leaf(id, own, MaybeSize{std::nullopt, height}, Size{0.0f, kInf}).width;
    }
    const Style& s = tree_.style(id);
    const bool side_by_side = (s.flex_direction == FlexDirection::Row || s.flex_direction == FlexDirection::RowReverse) &&
                              s.flex_wrap == FlexWrap::NoWrap;
    float sum = 0.0f;
    float widest = 0.0f;
    for (NodeId c = tree_.first_child(id); c != kNoNode; c = tree_.next_sibling(c)) {
      const Style& cs = tree_.style(c);
      if (cs.display == Display::None || cs.position_type == PositionType::Absolute) continue;
      const Box cb = resolve_box(cs, MaybeSize{}, window_);
      const MaybeSize k = fill_known(cb, {});
      const float w = k.w ? *k.w : clampf(min_content_width(c, cb, k.h, depth + 1), cb.min_w, cb.max_w);
      const float outer = w + cb.margin[kLeft] + cb.margin[kRight];
      sum += outer;
      widest = std::max(widest, outer);
    }
    return (side_by_side ? sum : widest) + b.pb_w();
  }

  // The flexible-length resolution of one line: grow or shrink the items'
  // hypothetical sizes towards the container's inner main size, freezing
  // items that hit their min or max until the sizes settle.
  void resolve_flexible(std::size_t ib, std::size_t begin, std::size_t end, float inner_main, bool row,
                        MaybeSize pc) {
    auto item = [this, ib](std::size_t i) -> Item& { return e_.items_[ib + i]; };
    float hypo_sum = 0.0f;
    for (std::size_t i = begin; i < end; ++i) hypo_sum += item(i).hypo + item(i).main_margins();
    const bool grow = hypo_sum < inner_main;
    if (hypo_sum > inner_main + kEpsilon) {
      for (std::size_t i = begin; i < end; ++i) resolve_auto_min(ib + i, row, pc);
    }

    for (std::size_t i = begin; i < end; ++i) {
      Item& it = item(i);
      const Style& s = tree_.style(it.id);
      const float f = grow ? factor(s.flex_grow) : factor(s.flex_shrink);
      it.target = it.hypo;
      it.frozen = !(f > 0.0f) || (grow && it.base > it.hypo) || (!grow && it.base < it.hypo);
    }
    auto free_space = [&]() {
      float used = 0.0f;
      for (std::size_t i = begin; i < end; ++i) {
        const Item& it = item(i);
        used += (it.frozen ? it.target : it.base) + it.main_margins();
      }
      return inner_main - used;
    };
    const float initial_free = free_space();

    for (std::size_t round = 0; round <= end - begin; ++round) {
      bool any_unfrozen = false;
      float factors = 0.0f;
      float scaled_shrink = 0.0f;
      for (std::size_t i = begin; i < end; ++i) {
        const Item& it = item(i);
        if (it.frozen) continue;
        any_unfrozen = true;
        const Style& s = tree_.style(it.id);
        factors += grow ? factor(s.flex_grow) : factor(s.flex_shrink);
        scaled_shrink += factor(s.flex_shrink) * it.base;
      }
      if (!any_unfrozen) break;
      float remaining = free_space();
      if (factors < 1.0f) {
        const float share = initial_free * factors;
        if (std::fabs(share) < std::fabs(remaining)) remaining = share;
      }
      float total_violation = 0.0f;
      for (std::size_t i = begin; i < end; ++i) {
        Item& it = item(i);
        if (it.frozen) continue;
        const Style& s = tree_.style(it.id);
        float t = it.base;
        if (grow && factors > 0.0f) {
          t = it.base + remaining * (factor(s.flex_grow) / factors);
        } else if (!grow && scaled_shrink > 0.0f) {
          t = it.base + remaining * (factor(s.flex_shrink) * it.base / scaled_shrink);
        }
        const float clamped = clampf(t, it.min_main, it.max_main);
        it.violation = clamped - t;
        it.target = clamped;
        total_violation += it.violation;
      }
      for (std::size_t i = begin; i < end; ++i) {
        Item& it = item(i);
        if (it.frozen) continue;
        if (std::fabs(total_violation) <= kEpsilon || (total_violation > 0.0f && it.violation > 0.0f) ||
            (total_violation < 0.0f && it.violation < 0.0f)) {
          it.frozen = true;
        }
      }
    }
  }

  void place_line(std::size_t ib, const Line& line, float inner_main, float line_pos, JustifyContent justify) {
    auto item = [this, ib](std::size_t i) -> Item& { return e_.items_[ib + i]; };
    const std::size_t count = line.end - line.begin;
    float used = 0.0f;
    int auto_margins = 0;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      used += item(i).target + item(i).main_margins();
      auto_margins += static_cast<int>(item(i).a_ms) + static_cast<int>(item(i).a_me);
    }
    const float free = inner_main - used;
    float start = 0.0f;
    float gap = 0.0f;
    if (free > 0.0f && auto_margins > 0) {
      const float share = free / static_cast<float>(auto_margins);
      for (std::size_t i = line.begin; i < line.end; ++i) {
        if (item(i).a_ms) item(i).m_ms = share;
        if (item(i).a_me) item(i).m_me = share;
      }
    } else {
      const float n = static_cast<float>(count);
      switch (justify) {
        case JustifyContent::Start:
          break;
        case JustifyContent::End:
          start = free;
          break;
        case JustifyContent::Center:
          start = free / 2.0f;
          break;
        case JustifyContent::SpaceBetween:
          if (free > 0.0f && count > 1) gap = free / (n - 1.0f);
          break;
        case JustifyContent::SpaceAround:
          if (free > 0.0f && count > 0) {
            gap = free / n;
            start = gap / 2.0f;
          } else {
            start = free / 2.0f;
          }
          break;
        case JustifyContent::SpaceEvenly:
          if (free > 0.0f) {
            gap = free / (n + 1.0f);
            start = gap;
          } else {
            start = free / 2.0f;
          }
          break;
      }
    }
    float p = start;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      Item& it = item(i);
      p += it.m_ms;
      it.pos_main = p;
      p += it.target + it.m_me + gap;

      float offset = 0.0f;
      if (it.a_cs || it.a_ce) {
        const float room = std::max(0.0f, line.cross - it.cross - it.m_cs - it.m_ce);
        if (it.a_cs && it.a_ce) {
          offset = it.m_cs + room / 2.0f;
        } else if (it.a_cs) {
          offset = it.m_cs + room;
        } else {
          offset = it.m_cs;
        }
      } else {
        switch (it.align) {
          case AlignItems::Stretch:
          case AlignItems::Start:
            offset = it.m_cs;
            break;
          case AlignItems::End:
            offset = line.cross - it.cross - it.m_ce;
            break;
          case AlignItems::Center:
            offset = it.m_cs + (line.cross - it.cross - it.m_cs - it.m_ce) / 2.0f;
            break;
        }
      }
      it.pos_cross = line_pos + offset;
    }
  }

  // An absolutely positioned node inside a containing block (the parent's
  // padding box, or the window for a root). `pad_left` / `pad_top` give the
  // content start used when no offset is set.
  void place_absolute(NodeId c, Size cbox, Vec2 cb_origin, float pad_left, float pad_top) {
    const Style& s = tree_.style(c);
    const MaybeSize pc{cbox.width, cbox.height};
    const Box b = resolve_box(s, pc, window_);
    const OptF l = resolve(s.inset.left, pc.w, window_);
    const OptF r = resolve(s.inset.right, pc.w, window_);
    const OptF t = resolve(s.inset.top, pc.h, window_);
    const OptF bt = resolve(s.inset.bottom, pc.h, window_);
    const float ml = b.margin[kLeft];  // automatic margins count as 0 here
    const float mr = b.margin[kRight];
    const float mt = b.margin[kTop];
    const float mb = b.margin[kBottom];

    MaybeSize k{b.style_w, b.style_h};
    if (!k.w && l && r) k.w = clampf(cbox.width - *l - *r - ml - mr, b.min_w, b.max_w);
    if (!k.h && t && bt) k.h = clampf(cbox.height - *t - *bt - mt - mb, b.min_h, b.max_h);
    k = fill_known(b, k);
    const Size room{std::max(0.0f, cbox.width - l.value_or(0.0f) - r.value_or(0.0f) - ml - mr),
                    std::max(0.0f, cbox.height - t.value_or(0.0f) - bt.value_or(0.0f) - mt - mb)};
    const Size sz = compute(c, k, room, pc, Mode::Measure, Vec2{});

    float x = l ? *l + ml : (r ? cbox.width - *r - sz.width - mr : pad_left + ml);
    float y = t ? *t + mt : (bt ? cbox.height - *bt - sz.height - mb : pad_top + mt);
    x += cb_origin.x;
    y += cb_origin.y;
    e_.rects_[c] = Rect{x, y, sz.width, sz.height};
    compute(c, MaybeSize{sz.width, sz.height}, sz, pc, Mode::Layout, Vec2{x, y});
  }

  LayoutEngine& e_;
  const LayoutTree& tree_;
  Size window_;
  const TextMeasure* text_;
  std::size_t depth_ = 0;  // of the node being computed; roots are 0
};

const std::vector<Rect>& LayoutEngine::compute(const LayoutTree& tree, Size window, const TextMeasure* text) {
  window.width = finite_or_zero(window.width);
  window.height = finite_or_zero(window.height);
  rects_.assign(tree.size(), Rect{});
  cache_.assign(2 * tree.size(), CacheEntry{});
  items_.clear();
  lines_.clear();
  FlexPass(*this, tree, window, text).run();
  return rects_;
}

std::vector<Rect> compute_layout(const LayoutTree& tree, Size window, const TextMeasure* text) {
  LayoutEngine engine;
  return engine.compute(tree, window, text);
}

}  // namespace engine::ui
