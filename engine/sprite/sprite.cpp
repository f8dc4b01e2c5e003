// The sprite components are plain data; see sprite.hpp.
#include "engine/sprite/sprite.hpp"
