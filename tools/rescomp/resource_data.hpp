// The data language of typed resources: numbers of a given width, texts,
// padding, and blocks that emit their own length or item count first.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/rescomp/lexer.hpp"

namespace rescomp {

// Reads data statements after the opening brace, up to and including the
// closing one, and appends their bytes to `out`, which holds the resource's
// data so far: alignment counts from its start, and it never grows past what
// one stored resource may hold.
void parseResourceData(TokenStream &tokens, std::vector<uint8_t> &out);

// Fails at `item` when it made a resource's data, now `size` bytes, grow past
// what one stored resource may hold.
void checkDataSize(TokenStream &tokens, const Token &item, size_t size);

}  // namespace rescomp
