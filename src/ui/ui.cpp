#include "src/ui/ui.hpp"

namespace zephyrion::ui {

void UiPlugin::build(engine::app::App&) {}

}  // namespace zephyrion::ui
