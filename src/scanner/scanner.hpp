// The mob scanner.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::scanner {

struct ScannerPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::scanner
