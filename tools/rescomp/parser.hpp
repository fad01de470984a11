// The resource script: a recursive-descent parser over its blocks
// (resource, stringlist, strings, menu, accelerators, version, and the
// plug-in blocks of plugin_blocks.hpp).
#pragma once

#include <string_view>

#include "tools/rescomp/script.hpp"

namespace rescomp {

// Reads a whole script; throws ScriptError at the first fault.
Script parseScript(std::string_view text);

}  // namespace rescomp
