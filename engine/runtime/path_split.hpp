// The path splitter behind the path utilities, and the character-aware
// scans it is built on. A path divides into drive, directory, base name and
// extension; '/' and '\' both separate. With a double-byte interface script
// a lead byte takes the next byte with it, so a separator or dot byte that
// ends a double-byte character is no separator or dot.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "lumacore/files.h"

namespace luma::files {

inline constexpr std::string_view kSeparators = "/\\";

// Views into the path, in order and contiguous.
struct PathParts {
  std::string_view drive;      // "C:" when the second character is ':', else empty
  std::string_view directory;  // up to and including the last separator, or empty
  std::string_view base;       // the file name without its extension
  std::string_view extension;  // from the dot, or empty

  std::string_view fileName() const { return {base.data(), base.size() + extension.size()}; }
};

PathParts splitPath(std::string_view path);

// How many leading bytes of the path name its folder: drive + directory
// without its final separator, the drive alone without a directory; a lone
// root separator stays, so that a file in "/" keeps "/" as its folder.
size_t folderLength(const PathParts &parts);

// Index of the last character of `text` that is one of `bytes`, skipping
// the second bytes of double-byte characters; npos when there is none.
size_t lastCharacterOf(std::string_view text, std::string_view bytes);

// Bytes taken by the character that starts at `at`: 2 for a lead byte of
// the double-byte script followed by another byte, else 1.
size_t characterWidth(std::string_view text, size_t at);

// The start of the character that holds byte `at` (text.size() for an `at`
// past the end). Double-byte script: walks from the start. Otherwise a
// UTF-8 sequence is kept whole; other bytes stand alone.
size_t characterStart(std::string_view text, size_t at);

// Copies `text` and a zero byte into `out`; when they do not fit, `out`
// gets the empty string (when it has room for one) and the result is false.
// `text` may lie inside `out`.
bool copyWhole(std::string_view text, std::span<char> out);

// The FSSpec's path when it is terminated within its 260 bytes.
std::optional<std::string_view> specPath(const FSSpec &spec);

}  // namespace luma::files
