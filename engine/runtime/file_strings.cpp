// The exported string utilities of the file layer: copying, accelerator
// marks, short file names, length-prefixed strings and byte order.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/runtime/file_seams.hpp"
#include "engine/runtime/path_split.hpp"
#include "lumacore/files.h"

using namespace luma::files;

namespace {

int lowerAscii(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

constexpr size_t kPascalMaxChars = 255;
constexpr size_t kShortNameChars = 8;

// Removes the first accelerator group "(&x)" (x one character, possibly a
// double-byte one) and returns the new length.
size_t withoutAcceleratorGroup(char *text, size_t length) {
  const std::string_view view(text, length);
  for (size_t at = 0; at + 2 < length; at += characterWidth(view, at)) {
    if (view.substr(at, 2) != "(&") continue;
    const size_t close = at + 2 + characterWidth(view, at + 2);
    if (close < length && view[close] == ')') {
      std::memmove(text + at, text + close + 1, length - close);  // with the zero byte
      return length - (close + 1 - at);
    }
  }
  return length;
}

bool isShortNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '-' ||
         c == '_' || c == '\b';
}

// Writes the length-prefixed form of `length` characters of `text`, which
// may lie at `out` itself; more than 255 characters give the empty string.
unsigned char *toPascal(const char *text, size_t length, unsigned char *out) {
  if (length > kPascalMaxChars) {
    out[0] = 0;
    return out;
  }
  std::memmove(out + 1, text, length);
  out[0] = static_cast<unsigned char>(length);
  return out;
}

void reverseBytes(void *value, size_t size) {
  auto *bytes = static_cast<unsigned char *>(value);
  std::reverse(bytes, bytes + size);
}

}  // namespace

extern "C" {

void TitleString(const char *source, char *destination) {
  if (!destination) return;
  const std::string_view text = source ? std::string_view(source, strnlen(source, kFSSpecPathBytes)) : "";
  copyWhole(text, {destination, kFSSpecPathBytes});
}

int16_t scCompareString(const char *a, const char *b) {
  if (a == nullptr || b == nullptr) return static_cast<int16_t>((a != nullptr) - (b != nullptr));
  for (;; ++a, ++b) {
    const int ca = lowerAscii(static_cast<unsigned char>(*a));
    const int cb = lowerAscii(static_cast<unsigned char>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

void RemoveAmpersands(char *text) {
  if (!text) return;
  size_t length = std::strlen(text);
  if (leadBytePredicate()) length = withoutAcceleratorGroup(text, length);
  // The character after an '&' is kept as it is, so "&&" leaves one '&'.
  const std::string_view view(text, length);
  size_t write = 0;
  for (size_t read = 0; read < length;) {
    if (text[read] == '&') {
      ++read;
      if (read == length) break;
    }
    const size_t width = characterWidth(view, read);
    std::memmove(text + write, text + read, width);
    write += width;
    read += width;
  }
  text[write] = '\0';
}

int16_t NullSpace(char *text) {
  char *space = text ? std::strchr(text, ' ') : nullptr;
  if (!space) return 0;
  *space = '\0';
  return 1;
}

void StringToFileName(char *text) {
  if (!text || strnlen(text, kShortNameChars + 1) <= kShortNameChars) return;
  // The first character is kept whatever it is.
  std::replace_if(text + 1, text + kShortNameChars, [](char c) { return !isShortNameCharacter(c); }, '_');
  text[kShortNameChars] = '\0';
}

void CopyPascalStringToC(const unsigned char *pascal, char *out) {
  if (!out) return;
  const size_t length = pascal ? pascal[0] : 0;
  if (length) std::memmove(out, pascal + 1, length);
  out[length] = '\0';
}

void CopyCStringToPascal(const char *text, unsigned char *out) {
  if (!out) return;
  if (!text) text = "";
  toPascal(text, strnlen(text, kPascalMaxChars + 1), out);
}

unsigned char *c2pstr(char *text) {
  if (!text) return nullptr;
  return toPascal(text, strnlen(text, kPascalMaxChars + 1), reinterpret_cast<unsigned char *>(text));
}

char *p2cstr(unsigned char *pascal) {
  if (!pascal) return nullptr;
  char *text = reinterpret_cast<char *>(pascal);
  CopyPascalStringToC(pascal, text);
  return text;
}

void SwapShort(int16_t *value) {
  if (value) reverseBytes(value, sizeof *value);
}

void SwapLong(int32_t *value) {
  if (value) reverseBytes(value, sizeof *value);
}

}  // extern "C"
