// The data language of typed resources: numbers of a given width, texts,
// padding, and blocks that emit their own length or item count first.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/rescomp/lexer.hpp"

namespace rescomp {

// Reads data statements after the opening brace, up to and including the
// closing one. The data never grows past what one stored resource may hold.
std::vector<uint8_t> parseResourceData(TokenStream &tokens);

}  // namespace rescomp
