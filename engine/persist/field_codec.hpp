// One field of a record as one value line: its elements by code, read from
// or written to the field's bytes in memory. Both the descriptor walker and
// the tagged settings stream go through here.
#pragma once

#include <cstdint>

#include "engine/persist/proj_stream.hpp"

namespace luma::persist {

// count elements of the code in size bytes: each element takes its width
// (elementWidth) from where the previous one ended; an element wider than
// what is left of the field uses the bytes that are left. A C field of
// count > 1 (and every E field) is a text of at most count - 1 characters.
// Gives 0, or -50 when a field of Handles has no room for all of them.
OSErr writeField(ProjStream &out, char code, int32_t count, const char *data, int32_t size);
// Reads the values (the position is after the name) into the field; the
// rest of the line is left to the caller. E and O fields are not read.
OSErr readField(ProjStream &in, char code, int32_t count, char *data, int32_t size);
// The field can hold its elements: every code, except that Handles and
// pointer blocks need their whole width.
bool fieldFits(char code, int32_t count, int32_t size);

}  // namespace luma::persist
