#pragma once
// Whether an entity is drawn. `Visibility` Hidden hides the entity and its
// descendants, Visible shows it whatever its parent is, Inherited (the
// default) follows the parent. `propagate_transforms` (propagate.hpp) writes
// the outcome into `InheritedVisibility`; an entity without it is shown.

namespace engine::transform {

enum class Visibility { Inherited, Visible, Hidden };

struct InheritedVisibility {
  bool visible = true;
  bool operator==(const InheritedVisibility&) const = default;
};

}  // namespace engine::transform
