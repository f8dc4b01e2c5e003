// The kinds of spawned things and the spawnable framework's shared records,
// one header per area under spawnable/.
#pragma once

#include "zephyrion_interface/src/spawnable/effect.hpp"
#include "zephyrion_interface/src/spawnable/kinds.hpp"
#include "zephyrion_interface/src/spawnable/mob.hpp"
#include "zephyrion_interface/src/spawnable/movement.hpp"
#include "zephyrion_interface/src/spawnable/projectile.hpp"
