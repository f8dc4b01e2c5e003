// libFuzzer target over the object-notation reader. Besides the sanitizers it
// checks that a fault's position lies inside the text, and that a text read
// as any bound type is also a well-formed value.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_types.hpp"
#include "src/game/resources.hpp"
#include "src/options/display.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/audio.hpp"

namespace {

void check_position(std::string_view text, const engine::ron::Error& e) {
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (e.position.line < 1 || e.position.line > lines || e.position.column < 1 ||
      e.position.column > text.size() + 1 || e.message().empty()) {
    __builtin_trap();
  }
}

template <class T>
void read_as(std::string_view text, bool any_value_ok) {
  const auto r = engine::ron::from_str<T>(text);
  if (r) {
    if (!any_value_ok) __builtin_trap();  // typed reading accepted what the grammar rejects
  } else {
    check_position(text, r.error());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto any = engine::ron::from_str<fuzz::AnyValue>(text);
  if (!any) check_position(text, any.error());
  const bool ok = static_cast<bool>(any);
  read_as<fuzz::Everything>(text, ok);
  read_as<zephyrion::options::DisplayConfig>(text, ok);
  read_as<zephyrion::game::GameParametersResource>(text, ok);
  read_as<std::vector<zephyrion_interface::animation::AnimationData>>(text, ok);
  read_as<std::map<zephyrion_interface::audio::SoundEffectType, std::optional<zephyrion_interface::audio::BGMusicType>>>(
      text, ok);
  return 0;
}
