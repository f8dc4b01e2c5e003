#include "src/weapon/plugin.hpp"

namespace zephyrion::weapon {

void WeaponPlugin::build(engine::app::App&) {}

}  // namespace zephyrion::weapon
