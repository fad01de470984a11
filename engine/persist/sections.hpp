// Section headers: writing "[TAG]" lines and finding them.
#pragma once

#include <optional>

#include "engine/persist/proj_stream.hpp"

namespace luma::persist {

void writeHeader(ProjStream &out, FourCC tag);
// Moves to the next header line from the position on (the line at the
// position counts), with the tag when one is wanted, and gives its tag.
// The position is kept when there is none.
bool findHeader(ProjStream &in, std::optional<FourCC> wanted, FourCC *found = nullptr);
// The next line is a value line: not a header and not the end of the data.
bool atValueLine(ProjStream &in);

}  // namespace luma::persist
