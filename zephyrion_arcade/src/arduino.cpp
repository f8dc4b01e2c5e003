#include "zephyrion_arcade/src/arduino.hpp"

namespace zephyrion_arcade::arduino {

void ArcadeArduinoPlugin::build(engine::app::App&) {}

}  // namespace zephyrion_arcade::arduino
