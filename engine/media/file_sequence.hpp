// Numbered file names of still sequences ("shot0009.tga", "shot0010.tga").
#pragma once

#include "lumacore/files.h"

namespace luma::media {

// The name, less its extension, ends in a digit.
bool isIncremental(const char *path);
// The next name of the sequence: the number before the extension plus one
// with decimal carry, its digit count kept. False when the number has no
// successor of the same width (all nines) or the path is not incremental.
bool incrementSpec(FSSpec &spec);

}  // namespace luma::media
