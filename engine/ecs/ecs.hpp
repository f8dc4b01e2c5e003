// Everything a system author needs: world, queries, commands, events,
// systems, schedules, conditions and states.
#pragma once

#include "engine/ecs/commands.hpp"
#include "engine/ecs/condition.hpp"
#include "engine/ecs/entity.hpp"
#include "engine/ecs/event.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/label.hpp"
#include "engine/ecs/mut.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/schedule.hpp"
#include "engine/ecs/state.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/world.hpp"
