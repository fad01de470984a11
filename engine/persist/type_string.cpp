// Type strings and name lists of packing descriptors.
#include "engine/persist/type_string.hpp"

namespace luma::persist {

namespace {

// A type ends at its zero, a CR or an LF.
bool endsType(char c) { return c == 0 || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits at p; -1 when there are none or they reach kMaxTypeCount.
int32_t readCount(const char *&p) {
  if (!isDigit(*p)) return -1;
  int32_t value = 0;
  while (isDigit(*p)) {
    value = value * 10 + (*p++ - '0');
    // Checked after each digit, so the value stays below 2^20 and cannot overflow; "1048576" gives
    // -1.
    if (value >= kMaxTypeCount) return -1;
  }
  return value;
}

}  // namespace

TypeItem TypeReader::next() {
  TypeItem item;
  const char c = *p_;
  // Does not advance at the end, so further calls keep returning kEnd.
  if (endsType(c)) return item;
  ++p_;
  if (c == '{' || c == '}') {
    item.kind = c == '{' ? TypeItem::kOpen : TypeItem::kClose;
    return item;
  }
  // Set before the code and count are parsed, so each early return reports the item as bad.
  item.kind = TypeItem::kBad;
  if (elementWidth(c) == 0) return item;
  item.code = c;
  if (*p_ == '[') {
    ++p_;
    item.count = readCount(p_);
    item.array = true;
    // "L[12]" gives count 12 with array set; "L[]" and "L[3" are bad.
    if (item.count < 0 || *p_ != ']') return item;
    ++p_;
  } else if (isDigit(*p_)) {
    item.count = readCount(p_);
    if (item.count < 0) return item;
  }
  item.kind = TypeItem::kField;
  return item;
}

bool typeIsWellFormed(const char *type) {
  bool open = false;
  TypeReader reader(type);
  for (TypeItem item = reader.next(); item.kind != TypeItem::kEnd; item = reader.next()) {
    if (item.kind == TypeItem::kBad) return false;
    if (item.kind == TypeItem::kOpen || item.kind == TypeItem::kClose) {
      // Rejects "{" while one is open and "}" while none is, so braces cannot nest.
      if (open == (item.kind == TypeItem::kOpen)) return false;
      open = !open;
    }
  }
  return true;
}

int32_t elementWidth(char code) {
  switch (code) {
    case 'B': case 'C': case 'E': return 1;
    case 'S': return 2;
    case 'I': case 'L': case 'F': case 'T': case 'X': case 'H': case 'M': case 'O': case 'W': case 'Y': case 'Z':
      return 4;
    case 'D': case 'P': return 8;
    case 'R': return 16;
    case 'N': return 24;
    default: return 0;
  }
}

bool holdsBlocks(char code) {
  switch (code) {
    case 'H': case 'M': case 'N': case 'W': case 'Y': case 'Z': return true;
    default: return false;
  }
}

std::string_view NameReader::next() {
  // A null or finished list gives empty names from then on.
  if (!p_ || !*p_) return {};
  const char *start = p_;
  while (*p_ && *p_ != ',') ++p_;
  const std::string_view name(start, static_cast<size_t>(p_ - start));
  if (*p_ == ',') {
    ++p_;
    while (*p_ == ' ') ++p_;
  }
  return name;
}

}  // namespace luma::persist
