// The bosses of a boss fight have all been destroyed (no fields).
#pragma once

namespace zephyrion::spawnable::mob {

struct BossesDestroyedEvent {};

}  // namespace zephyrion::spawnable::mob
