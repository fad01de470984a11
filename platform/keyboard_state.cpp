/*
 * Holds the state of all 256 virtual keys as atomic flags in a static that is created on first use
 * and seeded from SCENDRA_KEYS_DOWN. Every public function goes through keys(), so the environment
 * is read once, at the first query or change. A later releaseAllKeys clears those keys like any
 * others.
 */
#include "platform/keyboard_state.hpp"

#include <array>
#include <atomic>
#include <cstdlib>

#include "platform/ascii_text.hpp"

namespace platform {

namespace {

constexpr std::string_view kBlanks = " \t";

// The key a name stands for; 0 for none.
uint8_t virtualKeyNamed(std::string_view name) {
  if (equalsIgnoringCase(name, "ctrl") || equalsIgnoringCase(name, "control")) return kVkControl;
  if (equalsIgnoringCase(name, "shift")) return kVkShift;
  if (equalsIgnoringCase(name, "alt")) return kVkAlt;
  return 0;
}

class KeyState {
 public:
  KeyState() {
    if (const char *names = std::getenv("SCENDRA_KEYS_DOWN")) press(names);
  }

  // Relaxed ordering: each key is an independent flag, and no other data is read or written
  // through it.
  bool down(uint8_t key) const { return down_[key].load(std::memory_order_relaxed); }
  void set(uint8_t key, bool down) { down_[key].store(down, std::memory_order_relaxed); }
  void releaseAll() {
    for (auto &key : down_) key.store(false, std::memory_order_relaxed);
  }

  void press(std::string_view names) {
    while (!names.empty()) {
      const size_t comma = names.find(',');
      const std::string_view name = trimmed(names.substr(0, comma), kBlanks);
      // Example: " ctrl,,Alt " yields "ctrl", then an empty name that matches no key, then "Alt";
      // a trailing comma leaves names empty and ends the loop.
      names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
      if (const uint8_t key = virtualKeyNamed(name)) set(key, true);
    }
  }

 private:
  std::array<std::atomic<bool>, 256> down_{};
};

KeyState &keys() {
  static KeyState state;
  return state;
}

}  // namespace

bool keyDown(uint8_t virtualKey) { return keys().down(virtualKey); }

void setKeyDown(uint8_t virtualKey, bool down) { keys().set(virtualKey, down); }

void pressKeysNamed(std::string_view names) { keys().press(names); }

void releaseAllKeys() { keys().releaseAll(); }

}  // namespace platform
