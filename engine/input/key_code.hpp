#pragma once
// Physical keyboard keys, named by their position on the keyboard with the
// W3C UI Events KeyboardEvent `code` names ("KeyW", "ArrowUp", "ShiftLeft").
//
// `KeyCode` lists the 195 names in their canonical order (the order that name
// tables and error messages use); `Unidentified` is a key that the platform
// could not name and carries a `NativeKeyCode`. A `PhysicalKey` is the value
// that input maps store: a `KeyCode`, plus the native code for `Unidentified`.
//
// Every name is a distinct key. Keys that SDL has no scancode for (F25..F35,
// Fn, Hyper, Unidentified(...) and a few more) can be bound but are never
// reported pressed by the SDL device sampler.
//
// Lookups never fail loudly: an unknown name or scancode gives std::nullopt.

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace engine::input {

enum class KeyCode : std::uint8_t {
  Unidentified,
  Backquote,
  Backslash,
  BracketLeft,
  BracketRight,
  Comma,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Equal,
  IntlBackslash,
  IntlRo,
  IntlYen,
  KeyA,
  KeyB,
  KeyC,
  KeyD,
  KeyE,
  KeyF,
  KeyG,
  KeyH,
  KeyI,
  KeyJ,
  KeyK,
  KeyL,
  KeyM,
  KeyN,
  KeyO,
  KeyP,
  KeyQ,
  KeyR,
  KeyS,
  KeyT,
  KeyU,
  KeyV,
  KeyW,
  KeyX,
  KeyY,
  KeyZ,
  Minus,
  Period,
  Quote,
  Semicolon,
  Slash,
  AltLeft,
  AltRight,
  Backspace,
  CapsLock,
  ContextMenu,
  ControlLeft,
  ControlRight,
  Enter,
  SuperLeft,
  SuperRight,
  ShiftLeft,
  ShiftRight,
  Space,
  Tab,
  Convert,
  KanaMode,
  Lang1,
  Lang2,
  Lang3,
  Lang4,
  Lang5,
  NonConvert,
  Delete,
  End,
  Help,
  Home,
  Insert,
  PageDown,
  PageUp,
  ArrowDown,
  ArrowLeft,
  ArrowRight,
  ArrowUp,
  NumLock,
  Numpad0,
  Numpad1,
  Numpad2,
  Numpad3,
  Numpad4,
  Numpad5,
  Numpad6,
  Numpad7,
  Numpad8,
  Numpad9,
  NumpadAdd,
  NumpadBackspace,
  NumpadClear,
  NumpadClearEntry,
  NumpadComma,
  NumpadDecimal,
  NumpadDivide,
  NumpadEnter,
  NumpadEqual,
  NumpadHash,
  NumpadMemoryAdd,
  NumpadMemoryClear,
  NumpadMemoryRecall,
  NumpadMemoryStore,
  NumpadMemorySubtract,
  NumpadMultiply,
  NumpadParenLeft,
  NumpadParenRight,
  NumpadStar,
  NumpadSubtract,
  Escape,
  Fn,
  FnLock,
  PrintScreen,
  ScrollLock,
  Pause,
  BrowserBack,
  BrowserFavorites,
  BrowserForward,
  BrowserHome,
  BrowserRefresh,
  BrowserSearch,
  BrowserStop,
  Eject,
  LaunchApp1,
  LaunchApp2,
  LaunchMail,
  MediaPlayPause,
  MediaSelect,
  MediaStop,
  MediaTrackNext,
  MediaTrackPrevious,
  Power,
  Sleep,
  AudioVolumeDown,
  AudioVolumeMute,
  AudioVolumeUp,
  WakeUp,
  Meta,
  Hyper,
  Turbo,
  Abort,
  Resume,
  Suspend,
  Again,
  Copy,
  Cut,
  Find,
  Open,
  Paste,
  Props,
  Select,
  Undo,
  Hiragana,
  Katakana,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  F13,
  F14,
  F15,
  F16,
  F17,
  F18,
  F19,
  F20,
  F21,
  F22,
  F23,
  F24,
  F25,
  F26,
  F27,
  F28,
  F29,
  F30,
  F31,
  F32,
  F33,
  F34,
  F35
};

inline constexpr std::size_t key_code_count = 195;

// The 195 names in declaration order of `KeyCode`.
std::span<const std::string_view> key_code_names();
std::string_view key_code_name(KeyCode code);
std::optional<KeyCode> key_code_from_name(std::string_view name);

// SDL scancode (an SDL_Scancode value) for a key; 0 (SDL_SCANCODE_UNKNOWN)
// when SDL has none.
int key_code_to_scancode(KeyCode code);
// The key for an SDL scancode; std::nullopt for scancodes without a name.
std::optional<KeyCode> key_code_from_scancode(int scancode);

// The platform's own code of a key without a name.
enum class NativeKeyCodeKind : std::uint8_t { Unidentified, Android, MacOS, Windows, Xkb };

// The five native-code names in order: Unidentified, Android, MacOS, Windows, Xkb.
std::span<const std::string_view> native_key_code_kind_names();

struct NativeKeyCode {
  NativeKeyCodeKind kind = NativeKeyCodeKind::Unidentified;
  std::uint32_t code = 0;  // unused for Unidentified; 16-bit for MacOS and Windows
  friend auto operator<=>(const NativeKeyCode&, const NativeKeyCode&) = default;
};

struct PhysicalKey {
  KeyCode code = KeyCode::Unidentified;
  NativeKeyCode native{};  // meaningful only when code is Unidentified

  constexpr PhysicalKey() = default;
  constexpr PhysicalKey(KeyCode key) : code(key) {}  // NOLINT: implicit on purpose
  static constexpr PhysicalKey unidentified(NativeKeyCode native_code) {
    PhysicalKey key(KeyCode::Unidentified);
    key.native = native_code;
    return key;
  }
  friend auto operator<=>(const PhysicalKey&, const PhysicalKey&) = default;
};

}  // namespace engine::input
