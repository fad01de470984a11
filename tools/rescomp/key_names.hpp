// The virtual keys an accelerator script may name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rescomp {

// The key a name stands for, without regard to case: F1 … F24, Tab, Escape,
// Space, Return, Backspace, Insert, Delete, Home, End, PageUp, PageDown,
// Left, Up, Right, Down.
std::optional<uint8_t> namedKey(std::string_view name);

// The key that types a letter (either case) or a digit.
std::optional<uint8_t> characterKey(char c);

}  // namespace rescomp
