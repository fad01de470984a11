/*
 * Turns the key words of an accelerator script into virtual key codes. namedKey first looks the
 * name up in a fixed table, compared with namesEqual, and then tries F followed by a number.
 * characterKey maps letters and digits to their own character codes.
 */
#include "tools/rescomp/key_names.hpp"

#include <charconv>

#include "engine/runtime/resource_format.hpp"
#include "platform/key_messages.hpp"

namespace rescomp {
namespace {

namespace vk = platform::vk;

struct KeyName {
  std::string_view name;
  uint8_t key;
};

constexpr KeyName kKeyNames[] = {
    {"Tab", vk::kTab},        {"Escape", vk::kEscape}, {"Space", vk::kSpace},       {"Return", vk::kReturn},
    {"Backspace", vk::kBack}, {"Insert", vk::kInsert}, {"Delete", vk::kDelete},     {"Home", vk::kHome},
    {"End", vk::kEnd},        {"PageUp", vk::kPageUp}, {"PageDown", vk::kPageDown}, {"Left", vk::kLeft},
    {"Up", vk::kUp},          {"Right", vk::kRight},   {"Down", vk::kDown},
};

// Function keys have consecutive codes from F1.
constexpr int kFunctionKeys = 24;

}  // namespace

std::optional<uint8_t> namedKey(std::string_view name) {
  for (const KeyName &known : kKeyNames) {
    if (luma::resources::namesEqual(known.name, name)) return known.key;
  }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int number = 0;
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
    // The whole rest must be the number. "f12" gives kF1 + 11, while "F0", "F25" and "F1x" give
    // nothing; the last fails because from_chars stops before the x.
    if (error == std::errc() && end == name.data() + name.size() && number >= 1 && number <= kFunctionKeys) {
      return static_cast<uint8_t>(vk::kF1 + number - 1);
    }
  }
  return std::nullopt;
}

std::optional<uint8_t> characterKey(char c) {
  // Letter keys are their upper-case characters, digit keys their digits.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<uint8_t>(c);
  return std::nullopt;
}

}  // namespace rescomp
