#include "src/background/background.hpp"

namespace zephyrion::background {

void BackgroundPlugin::build(engine::app::App&) {}

}  // namespace zephyrion::background
