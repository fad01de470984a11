// Lays out a parsed script as the bytes of a resource section.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/rescomp/script.hpp"

namespace rescomp {

// Throws ScriptError (at line 0) when the section would pass 4 GiB.
std::vector<uint8_t> writeSection(const Script &script);

}  // namespace rescomp
