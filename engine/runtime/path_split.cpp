// Splitting paths and scanning text one character at a time.
#include "engine/runtime/path_split.hpp"

#include <cstring>

#include "engine/runtime/file_seams.hpp"

namespace luma::files {
namespace {

bool isUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the UTF-8 sequence a byte starts; 1 for any other byte.
size_t utf8SequenceLength(unsigned char byte) {
  // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF start no valid UTF-8 sequence, so they fall through and
  // stand alone.
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 1;
}

}  // namespace

size_t characterWidth(std::string_view text, size_t at) {
  const LeadBytePredicate isLead = leadBytePredicate();
  // A null predicate means no double-byte script is active, so every byte is one character.
  const bool lead = isLead && isLead(static_cast<unsigned char>(text[at]));
  // A lead byte in the last position has no partner and counts as one byte: in "A" followed by
  // lead 0x81, position 1 has width 1.
  return lead && at + 1 < text.size() ? 2 : 1;
}

size_t lastCharacterOf(std::string_view text, std::string_view bytes) {
  // Without a double-byte script every byte is a character, so a plain reverse search gives the
  // same answer.
  if (!leadBytePredicate()) return text.find_last_of(bytes);
  size_t found = std::string_view::npos;
  // The walk must go forward by character widths, because a trailing byte can equal '\' or '.' and
  // only a walk from the start knows which positions begin characters.
  for (size_t i = 0; i < text.size(); i += characterWidth(text, i)) {
    if (bytes.find(text[i]) != std::string_view::npos) found = i;
  }
  return found;
}

size_t characterStart(std::string_view text, size_t at) {
  if (at >= text.size()) return text.size();
  if (leadBytePredicate()) {
    size_t start = 0;
    // Advances while the current character ends at or before `at`. With widths 2 then 1, at=1
    // stops at 0 because 0+2<=1 fails; at=2 moves to 2 and stops there.
    for (size_t width = characterWidth(text, 0); start + width <= at; width = characterWidth(text, start)) {
      start += width;
    }
    return start;
  }
  size_t start = at;
  while (start > 0 && isUtf8Continuation(static_cast<unsigned char>(text[start]))) --start;
  // Backs up over continuation bytes to a possible lead and keeps it only when its sequence
  // reaches `at`. For C3 A9 with at=1: start 0, length 2, so 0. A stray A9 after 'a' backs up to
  // 'a', whose length is 1, so at itself is returned.
  const bool inSequence = start + utf8SequenceLength(static_cast<unsigned char>(text[start])) > at;
  return inSequence ? start : at;
}

PathParts splitPath(std::string_view path) {
  PathParts parts;
  // The drive needs byte 0 to be a single-byte character; otherwise the ':' would be the second
  // half of a double-byte character.
  const bool hasDrive = path.size() >= 2 && path[1] == ':' && characterWidth(path, 0) == 1;
  parts.drive = path.substr(0, hasDrive ? 2 : 0);
  const std::string_view rest = path.substr(parts.drive.size());
  const size_t separator = lastCharacterOf(rest, kSeparators);
  // For "C:\dir\a.txt": rest is "\dir\a.txt", separator 4, nameAt 5, directory "\dir\", name
  // "a.txt", dot 1, base "a", extension ".txt".
  const size_t nameAt = separator == std::string_view::npos ? 0 : separator + 1;
  parts.directory = rest.substr(0, nameAt);
  const std::string_view name = rest.substr(nameAt);
  // The last dot wins, so "a.tar.gz" has base "a.tar" and extension ".gz".
  const size_t dot = lastCharacterOf(name, ".");
  // A name whose only dot is its first character (".profile") has no extension.
  const size_t baseLength = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
  parts.base = name.substr(0, baseLength);
  parts.extension = name.substr(baseLength);
  return parts;
}

size_t folderLength(const PathParts &parts) {
  if (parts.directory.empty()) return parts.drive.size();
  if (parts.drive.empty() && parts.directory.size() == 1) return 1;
  // Drops the directory's final separator: "C:\dir\a" gives 2+5-1 = 6 bytes, "C:\dir"; "C:a" gives
  // the drive, 2; "/a" keeps 1 byte, "/".
  return parts.drive.size() + parts.directory.size() - 1;
}

bool copyWhole(std::string_view text, std::span<char> out) {
  // Strictly less leaves room for the zero byte; memmove because `text` may lie inside `out`.
  if (text.size() < out.size()) {
    std::memmove(out.data(), text.data(), text.size());
    out[text.size()] = '\0';
    return true;
  }
  if (!out.empty()) out[0] = '\0';
  return false;
}

std::optional<std::string_view> specPath(const FSSpec &spec) {
  // The search is bounded by the array, so an unterminated name yields nullopt instead of a read
  // past it.
  const void *end = std::memchr(spec.name, '\0', sizeof spec.name);
  if (!end) return std::nullopt;
  return std::string_view(spec.name, static_cast<const char *>(end) - spec.name);
}

}  // namespace luma::files
