#include "src/run/run.hpp"

namespace zephyrion::run {

void RunPlugin::build(engine::app::App&) {}

}  // namespace zephyrion::run
