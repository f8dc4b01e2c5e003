/*
 * Ties each KeyCode to its text name and its SDL scancode through one table, kKeys, whose
 * positions equal the enum values. Going from a key to its name or scancode is a bounds-checked
 * index. The opposite directions use lookup structures derived from that table, each built once on
 * the first call of its function and constant afterwards. A change to a key therefore belongs in
 * the enum and in kKeys at the same position, and the rest follows.
 */
#include "engine/input/key_code.hpp"

#include <SDL2/SDL_scancode.h>

#include <array>
#include <unordered_map>

namespace engine::input {
namespace {

// One row of the key table. SDL_SCANCODE_UNKNOWN in the scancode field marks a key that SDL cannot
// report; such a key still has a name and can be looked up by it.
struct KeyEntry {
  std::string_view name;
  SDL_Scancode scancode;
};

// Row i describes the KeyCode with value i, so rows must stay in the enum's order. KeyW, for
// example, has the value 42, and row 42 holds "KeyW" with SDL_SCANCODE_W. The compiler rejects
// surplus rows but not missing ones: those would be filled in at the end with an empty name and
// SDL_SCANCODE_UNKNOWN, and every key after the gap would take its neighbour's data.
constexpr std::array<KeyEntry, key_code_count> kKeys{{
    {"Unidentified", SDL_SCANCODE_UNKNOWN},
    {"Backquote", SDL_SCANCODE_GRAVE},
    {"Backslash", SDL_SCANCODE_BACKSLASH},
    {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
    {"BracketRight", SDL_SCANCODE_RIGHTBRACKET},
    {"Comma", SDL_SCANCODE_COMMA},
    {"Digit0", SDL_SCANCODE_0},
    {"Digit1", SDL_SCANCODE_1},
    {"Digit2", SDL_SCANCODE_2},
    {"Digit3", SDL_SCANCODE_3},
    {"Digit4", SDL_SCANCODE_4},
    {"Digit5", SDL_SCANCODE_5},
    {"Digit6", SDL_SCANCODE_6},
    {"Digit7", SDL_SCANCODE_7},
    {"Digit8", SDL_SCANCODE_8},
    {"Digit9", SDL_SCANCODE_9},
    {"Equal", SDL_SCANCODE_EQUALS},
    {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
    {"IntlRo", SDL_SCANCODE_INTERNATIONAL1},
    {"IntlYen", SDL_SCANCODE_INTERNATIONAL3},
    {"KeyA", SDL_SCANCODE_A},
    {"KeyB", SDL_SCANCODE_B},
    {"KeyC", SDL_SCANCODE_C},
    {"KeyD", SDL_SCANCODE_D},
    {"KeyE", SDL_SCANCODE_E},
    {"KeyF", SDL_SCANCODE_F},
    {"KeyG", SDL_SCANCODE_G},
    {"KeyH", SDL_SCANCODE_H},
    {"KeyI", SDL_SCANCODE_I},
    {"KeyJ", SDL_SCANCODE_J},
    {"KeyK", SDL_SCANCODE_K},
    {"KeyL", SDL_SCANCODE_L},
    {"KeyM", SDL_SCANCODE_M},
    {"KeyN", SDL_SCANCODE_N},
    {"KeyO", SDL_SCANCODE_O},
    {"KeyP", SDL_SCANCODE_P},
    {"KeyQ", SDL_SCANCODE_Q},
    {"KeyR", SDL_SCANCODE_R},
    {"KeyS", SDL_SCANCODE_S},
    {"KeyT", SDL_SCANCODE_T},
    {"KeyU", SDL_SCANCODE_U},
    {"KeyV", SDL_SCANCODE_V},
    {"KeyW", SDL_SCANCODE_W},
    {"KeyX", SDL_SCANCODE_X},
    {"KeyY", SDL_SCANCODE_Y},
    {"KeyZ", SDL_SCANCODE_Z},
    {"Minus", SDL_SCANCODE_MINUS},
    {"Period", SDL_SCANCODE_PERIOD},
    {"Quote", SDL_SCANCODE_APOSTROPHE},
    {"Semicolon", SDL_SCANCODE_SEMICOLON},
    {"Slash", SDL_SCANCODE_SLASH},
    {"AltLeft", SDL_SCANCODE_LALT},
    {"AltRight", SDL_SCANCODE_RALT},
    {"Backspace", SDL_SCANCODE_BACKSPACE},
    {"CapsLock", SDL_SCANCODE_CAPSLOCK},
    {"ContextMenu", SDL_SCANCODE_APPLICATION},
    {"ControlLeft", SDL_SCANCODE_LCTRL},
    {"ControlRight", SDL_SCANCODE_RCTRL},
    {"Enter", SDL_SCANCODE_RETURN},
    {"SuperLeft", SDL_SCANCODE_LGUI},
    {"SuperRight", SDL_SCANCODE_RGUI},
    {"ShiftLeft", SDL_SCANCODE_LSHIFT},
    {"ShiftRight", SDL_SCANCODE_RSHIFT},
    {"Space", SDL_SCANCODE_SPACE},
    {"Tab", SDL_SCANCODE_TAB},
    {"Convert", SDL_SCANCODE_INTERNATIONAL4},
    {"KanaMode", SDL_SCANCODE_INTERNATIONAL2},
    {"Lang1", SDL_SCANCODE_LANG1},
    {"Lang2", SDL_SCANCODE_LANG2},
    {"Lang3", SDL_SCANCODE_LANG3},
    {"Lang4", SDL_SCANCODE_LANG4},
    {"Lang5", SDL_SCANCODE_LANG5},
    {"NonConvert", SDL_SCANCODE_INTERNATIONAL5},
    {"Delete", SDL_SCANCODE_DELETE},
    {"End", SDL_SCANCODE_END},
    {"Help", SDL_SCANCODE_HELP},
    {"Home", SDL_SCANCODE_HOME},
    {"Insert", SDL_SCANCODE_INSERT},
    {"PageDown", SDL_SCANCODE_PAGEDOWN},
    {"PageUp", SDL_SCANCODE_PAGEUP},
    {"ArrowDown", SDL_SCANCODE_DOWN},
    {"ArrowLeft", SDL_SCANCODE_LEFT},
    {"ArrowRight", SDL_SCANCODE_RIGHT},
    {"ArrowUp", SDL_SCANCODE_UP},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
    {"Numpad0", SDL_SCANCODE_KP_0},
    {"Numpad1", SDL_SCANCODE_KP_1},
    {"Numpad2", SDL_SCANCODE_KP_2},
    {"Numpad3", SDL_SCANCODE_KP_3},
    {"Numpad4", SDL_SCANCODE_KP_4},
    {"Numpad5", SDL_SCANCODE_KP_5},
    {"Numpad6", SDL_SCANCODE_KP_6},
    {"Numpad7", SDL_SCANCODE_KP_7},
    {"Numpad8", SDL_SCANCODE_KP_8},
    {"Numpad9", SDL_SCANCODE_KP_9},
    {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
    {"NumpadBackspace", SDL_SCANCODE_KP_BACKSPACE},
    {"NumpadClear", SDL_SCANCODE_KP_CLEAR},
    {"NumpadClearEntry", SDL_SCANCODE_KP_CLEARENTRY},
    {"NumpadComma", SDL_SCANCODE_KP_COMMA},
    {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
    {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
    {"NumpadEqual", SDL_SCANCODE_KP_EQUALS},
    {"NumpadHash", SDL_SCANCODE_KP_HASH},
    {"NumpadMemoryAdd", SDL_SCANCODE_KP_MEMADD},
    {"NumpadMemoryClear", SDL_SCANCODE_KP_MEMCLEAR},
    {"NumpadMemoryRecall", SDL_SCANCODE_KP_MEMRECALL},
    {"NumpadMemoryStore", SDL_SCANCODE_KP_MEMSTORE},
    {"NumpadMemorySubtract", SDL_SCANCODE_KP_MEMSUBTRACT},
    {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
    {"NumpadParenLeft", SDL_SCANCODE_KP_LEFTPAREN},
    {"NumpadParenRight", SDL_SCANCODE_KP_RIGHTPAREN},
    {"NumpadStar", SDL_SCANCODE_UNKNOWN},
    {"NumpadSubtract", SDL_SCANCODE_KP_MINUS},
    {"Escape", SDL_SCANCODE_ESCAPE},
    {"Fn", SDL_SCANCODE_UNKNOWN},
    {"FnLock", SDL_SCANCODE_UNKNOWN},
    {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
    {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
    {"Pause", SDL_SCANCODE_PAUSE},
    {"BrowserBack", SDL_SCANCODE_AC_BACK},
    {"BrowserFavorites", SDL_SCANCODE_AC_BOOKMARKS},
    {"BrowserForward", SDL_SCANCODE_AC_FORWARD},
    {"BrowserHome", SDL_SCANCODE_AC_HOME},
    {"BrowserRefresh", SDL_SCANCODE_AC_REFRESH},
    {"BrowserSearch", SDL_SCANCODE_AC_SEARCH},
    {"BrowserStop", SDL_SCANCODE_AC_STOP},
    {"Eject", SDL_SCANCODE_EJECT},
    {"LaunchApp1", SDL_SCANCODE_APP1},
    {"LaunchApp2", SDL_SCANCODE_APP2},
    {"LaunchMail", SDL_SCANCODE_MAIL},
    {"MediaPlayPause", SDL_SCANCODE_AUDIOPLAY},
    {"MediaSelect", SDL_SCANCODE_MEDIASELECT},
    {"MediaStop", SDL_SCANCODE_AUDIOSTOP},
    {"MediaTrackNext", SDL_SCANCODE_AUDIONEXT},
    {"MediaTrackPrevious", SDL_SCANCODE_AUDIOPREV},
    {"Power", SDL_SCANCODE_POWER},
    {"Sleep", SDL_SCANCODE_SLEEP},
    {"AudioVolumeDown", SDL_SCANCODE_VOLUMEDOWN},
    {"AudioVolumeMute", SDL_SCANCODE_MUTE},
    {"AudioVolumeUp", SDL_SCANCODE_VOLUMEUP},
    {"WakeUp", SDL_SCANCODE_UNKNOWN},
    {"Meta", SDL_SCANCODE_UNKNOWN},
    {"Hyper", SDL_SCANCODE_UNKNOWN},
    {"Turbo", SDL_SCANCODE_UNKNOWN},
    {"Abort", SDL_SCANCODE_UNKNOWN},
    {"Resume", SDL_SCANCODE_UNKNOWN},
    {"Suspend", SDL_SCANCODE_UNKNOWN},
    {"Again", SDL_SCANCODE_AGAIN},
    {"Copy", SDL_SCANCODE_COPY},
    {"Cut", SDL_SCANCODE_CUT},
    {"Find", SDL_SCANCODE_FIND},
    {"Open", SDL_SCANCODE_EXECUTE},
    {"Paste", SDL_SCANCODE_PASTE},
    {"Props", SDL_SCANCODE_MENU},
    {"Select", SDL_SCANCODE_SELECT},
    {"Undo", SDL_SCANCODE_UNDO},
    {"Hiragana", SDL_SCANCODE_UNKNOWN},
    {"Katakana", SDL_SCANCODE_UNKNOWN},
    {"F1", SDL_SCANCODE_F1},
    {"F2", SDL_SCANCODE_F2},
    {"F3", SDL_SCANCODE_F3},
    {"F4", SDL_SCANCODE_F4},
    {"F5", SDL_SCANCODE_F5},
    {"F6", SDL_SCANCODE_F6},
    {"F7", SDL_SCANCODE_F7},
    {"F8", SDL_SCANCODE_F8},
    {"F9", SDL_SCANCODE_F9},
    {"F10", SDL_SCANCODE_F10},
    {"F11", SDL_SCANCODE_F11},
    {"F12", SDL_SCANCODE_F12},
    {"F13", SDL_SCANCODE_F13},
    {"F14", SDL_SCANCODE_F14},
    {"F15", SDL_SCANCODE_F15},
    {"F16", SDL_SCANCODE_F16},
    {"F17", SDL_SCANCODE_F17},
    {"F18", SDL_SCANCODE_F18},
    {"F19", SDL_SCANCODE_F19},
    {"F20", SDL_SCANCODE_F20},
    {"F21", SDL_SCANCODE_F21},
    {"F22", SDL_SCANCODE_F22},
    {"F23", SDL_SCANCODE_F23},
    {"F24", SDL_SCANCODE_F24},
    {"F25", SDL_SCANCODE_UNKNOWN},
    {"F26", SDL_SCANCODE_UNKNOWN},
    {"F27", SDL_SCANCODE_UNKNOWN},
    {"F28", SDL_SCANCODE_UNKNOWN},
    {"F29", SDL_SCANCODE_UNKNOWN},
    {"F30", SDL_SCANCODE_UNKNOWN},
    {"F31", SDL_SCANCODE_UNKNOWN},
    {"F32", SDL_SCANCODE_UNKNOWN},
    {"F33", SDL_SCANCODE_UNKNOWN},
    {"F34", SDL_SCANCODE_UNKNOWN},
    {"F35", SDL_SCANCODE_UNKNOWN},
}};

// Copies the name column out of kKeys at compile time. A span of names needs string views lying
// next to each other, whereas in kKeys they alternate with scancodes.
constexpr std::array<std::string_view, key_code_count> make_names() {
  std::array<std::string_view, key_code_count> names{};
  for (std::size_t i = 0; i < key_code_count; ++i) names[i] = kKeys[i].name;
  return names;
}
// Being constexpr, this is ready before any dynamic initialisation, so the lookups below also work
// when called from the constructor of a global object.
constexpr std::array<std::string_view, key_code_count> kNames = make_names();

// Indexed by NativeKeyCodeKind, so the order must match that enum.
constexpr std::array<std::string_view, 5> kNativeNames{"Unidentified", "Android", "MacOS", "Windows", "Xkb"};

}  // namespace

// The span and the views in it refer to static storage and stay valid for the whole program run.
std::span<const std::string_view> key_code_names() { return kNames; }

std::string_view key_code_name(KeyCode code) {
  const auto index = static_cast<std::size_t>(code);
  // KeyCode is stored in a byte but only 0 to 194 are named. A value cast from outside that range,
  // such as 200, gives an empty view.
  return index < key_code_count ? kNames[index] : std::string_view{};
}

// Matches the exact spelling, including case: "KeyW" is found, "keyw" gives std::nullopt.
std::optional<KeyCode> key_code_from_name(std::string_view name) {
  // Built on the first call, and the language guarantees that concurrent first calls build it only
  // once. The keys are views of string literals, so the map holds no dangling text.
  static const std::unordered_map<std::string_view, KeyCode> by_name = [] {
    std::unordered_map<std::string_view, KeyCode> map;
    // emplace keeps the first entry for a repeated name, so a duplicate row in kKeys would leave
    // the later key unreachable by name.
    for (std::size_t i = 0; i < key_code_count; ++i) map.emplace(kNames[i], static_cast<KeyCode>(i));
    return map;
  }();
  const auto found = by_name.find(name);
  if (found == by_name.end()) return std::nullopt;
  return found->second;
}

int key_code_to_scancode(KeyCode code) {
  const auto index = static_cast<std::size_t>(code);
  // 0 covers two cases the caller cannot tell apart: a key without a scancode, such as Fn, and a
  // value outside the enum.
  return index < key_code_count ? static_cast<int>(kKeys[index].scancode) : 0;
}

// Inverts the scancode column of kKeys into an array indexed by scancode, so a lookup costs one
// read. It is not a strict inverse of key_code_to_scancode: both SDL mute scancodes give
// AudioVolumeMute, but that key converts back to SDL_SCANCODE_MUTE only.
std::optional<KeyCode> key_code_from_scancode(int scancode) {
  // Signed 16-bit entries hold every key index up to 194 as well as -1 for "no key"; a signed byte
  // would stop at 127.
  static const std::array<std::int16_t, SDL_NUM_SCANCODES> by_scancode = [] {
    std::array<std::int16_t, SDL_NUM_SCANCODES> table{};
    // Needed because the zeros from value initialisation would read as index 0, turning each
    // unassigned scancode into Unidentified.
    table.fill(-1);
    for (std::size_t i = 0; i < key_code_count; ++i) {
      const auto sc = kKeys[i].scancode;
      // Rows without a scancode all share SDL_SCANCODE_UNKNOWN and must not claim a slot. If two
      // rows named the same scancode, the earlier one would win.
      if (sc != SDL_SCANCODE_UNKNOWN && table[sc] < 0) table[sc] = static_cast<std::int16_t>(i);
    }
    // SDL reports the media mute key under two scancodes.
    table[SDL_SCANCODE_AUDIOMUTE] = static_cast<std::int16_t>(KeyCode::AudioVolumeMute);
    return table;
  }();
  // Guards the array read below: a negative number would become a huge index in the cast. 0 is
  // SDL_SCANCODE_UNKNOWN, so it gives no key rather than Unidentified.
  if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return std::nullopt;
  const auto index = by_scancode[static_cast<std::size_t>(scancode)];
  // A scancode within SDL's range that no row of kKeys uses.
  if (index < 0) return std::nullopt;
  return static_cast<KeyCode>(index);
}

std::span<const std::string_view> native_key_code_kind_names() { return kNativeNames; }

}  // namespace engine::input
