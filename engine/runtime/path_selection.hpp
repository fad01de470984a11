// The multiple-selection list a file dialog returns: the folder, a zero
// byte, each chosen name followed by a zero byte, and one more zero byte.
#pragma once

#include <cstddef>
#include <span>

namespace luma::files {

// Takes the list's first name: `out` = folder + '/' (none when the folder is
// empty or already ends in a separator) + name, and the name is removed
// from the list. False, with `out` empty and the list unchanged, when the
// list holds no name, is not ended by its final zero byte within `list`, or
// the path and its zero byte do not fit `out`. `list` and `out` must not
// overlap.
bool takeFirstSelection(std::span<char> list, std::span<char> out);

// Bytes of a list up to and including its final zero byte, found by
// scanning (the list must be complete).
size_t selectionListBytes(const char *list);

}  // namespace luma::files
