// The type strings of packing descriptors: one code letter per field, a
// count after it ("S5": five fields) or an array size ("L[12]": one field
// of twelve elements), and "{" / "}" around the fields of a Handle's data.
#pragma once

#include <cstdint>
#include <string_view>

namespace luma::persist {

struct TypeItem {
  enum Kind : uint8_t { kField, kOpen, kClose, kEnd, kBad };
  Kind kind = kEnd;
  char code = 0;
  int32_t count = 1;   // fields ("S5") or elements ("L[12]")
  bool array = false;  // count elements in one field
};

// Steps through a type string; it ends at its zero, a CR or an LF.
class TypeReader {
 public:
  explicit TypeReader(const char *type) : p_(type) {}
  TypeItem next();

 private:
  const char *p_;
};

// Known codes, counts below kMaxTypeCount, "{" and "}" paired without
// nesting ("{" may stay open at the end).
bool typeIsWellFormed(const char *type);
inline constexpr int32_t kMaxTypeCount = 1 << 20;

// The width in memory that the walker assumes for one element; 0 for a
// character that is no code.
int32_t elementWidth(char code);
// Codes whose elements hold Handles or pointer blocks: each element needs
// its whole width in the field.
bool holdsBlocks(char code);

// The field names of a descriptor: separated by ',', blanks after a comma
// skipped; empty names once the list runs out.
class NameReader {
 public:
  explicit NameReader(const char *names) : p_(names) {}
  std::string_view next();

 private:
  const char *p_;
};

}  // namespace luma::persist
