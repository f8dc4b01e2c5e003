#include "zephyrion_storage/src/plugin.hpp"

namespace zephyrion_storage::plugin {

void DBPlugin::build(engine::app::App&) {}

}  // namespace zephyrion_storage::plugin
