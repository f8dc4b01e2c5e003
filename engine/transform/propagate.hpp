#pragma once
// Transform propagation; RenderPlugin runs `propagate_transforms` in PostUpdate.

#include "engine/ecs/world.hpp"

namespace engine::transform {

// Writes GlobalTransform and InheritedVisibility down every hierarchy, from
// each root (an entity without Parent that has a Transform or a Visibility).
// Hierarchies deeper than 1024 levels are cut there.
void propagate_transforms(ecs::World& world);

}  // namespace engine::transform
