#include "src/scanner/scanner.hpp"

namespace zephyrion::scanner {

void ScannerPlugin::build(engine::app::App&) {}

}  // namespace zephyrion::scanner
