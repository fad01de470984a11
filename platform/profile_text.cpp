#include "platform/profile_text.hpp"

#include <algorithm>
#include <limits>

#include "platform/ascii_text.hpp"

namespace platform {

namespace {

std::string_view trim(std::string_view s) { return trimmed(s, kProfileBlanks); }

// The offset of `part` inside `whole`; `part` must be a view into `whole`.
size_t offsetIn(std::string_view whole, std::string_view part) {
  return static_cast<size_t>(part.data() - whole.data());
}

enum class LineKind { Other, Section, Entry };

struct Line {
  size_t end = 0;  // offset just past the line ending
  LineKind kind = LineKind::Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // entry value, trimmed; a view into the text
};

// `content` is the line without its ending.
Line classify(std::string_view content, size_t end) {
  Line line;
  line.end = end;
  const std::string_view body = trim(content);
  if (body.empty() || body.front() == ';') return line;
  if (body.front() == '[') {
    line.kind = LineKind::Section;
    line.name = trim(body.substr(1, body.find(']') - 1));  // npos - 1 still means "to the end"
    return line;
  }
  const size_t equals = body.find('=');
  if (equals == std::string_view::npos) return line;
  line.kind = LineKind::Entry;
  line.name = trim(body.substr(0, equals));
  line.value = trim(body.substr(equals + 1));
  return line;
}

class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  bool next(Line &line) {
    if (pos_ >= text_.size()) return false;
    const size_t newline = text_.find('\n', pos_);
    const size_t stop = newline == std::string_view::npos ? text_.size() : newline;
    std::string_view content = text_.substr(pos_, stop - pos_);
    if (newline != std::string_view::npos && content.ends_with('\r')) content.remove_suffix(1);
    pos_ = newline == std::string_view::npos ? text_.size() : newline + 1;
    line = classify(content, pos_);
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Where an entry is, or where it would go.
struct Location {
  std::optional<std::string_view> value;   // the first matching entry's value
  std::optional<size_t> sectionInsertAt;  // after the first matching section's last entry (or header)
};

Location locate(std::string_view text, std::string_view section, std::string_view key) {
  section = trim(section);
  key = trim(key);
  Location found;
  bool inMatchingSection = false;
  bool inFirstMatchingSection = false;
  LineReader reader(text);
  Line line;
  while (reader.next(line)) {
    if (line.kind == LineKind::Section) {
      inMatchingSection = equalsIgnoringCase(line.name, section);
      inFirstMatchingSection = inMatchingSection && !found.sectionInsertAt;
      if (inFirstMatchingSection) found.sectionInsertAt = line.end;
    } else if (line.kind == LineKind::Entry && inMatchingSection) {
      if (inFirstMatchingSection) found.sectionInsertAt = line.end;
      if (equalsIgnoringCase(line.name, key)) {
        found.value = line.value;
        return found;
      }
    }
  }
  return found;
}

std::string_view lineEndingOf(std::string_view text) {
  const size_t newline = text.find('\n');
  return newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

bool hasLineBreakOrNul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos; }

}  // namespace

std::optional<std::string_view> findProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key) {
  return locate(text, section, key).value;
}

int32_t parseProfileInt(std::string_view value, int32_t fallback) {
  value = trim(value);
  if (value.empty()) return fallback;
  const bool negative = value.front() == '-';
  if (negative || value.front() == '+') value.remove_prefix(1);
  // Accumulate the magnitude in 64 bits and stop growing it once it is past
  // every 32-bit value, so that any number of digits clamps instead of wrapping.
  constexpr int64_t kBeyond = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') break;
    magnitude = std::min<int64_t>(magnitude * 10 + (c - '0'), kBeyond);
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  return static_cast<int32_t>(std::clamp<int64_t>(signedValue, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

bool isWritableProfileEntry(std::string_view section, std::string_view key, std::string_view value) {
  section = trim(section);
  key = trim(key);
  return !hasLineBreakOrNul(section) && section.find(']') == section.npos && !hasLineBreakOrNul(key) &&
         !key.empty() && key.front() != ';' && key.front() != '[' && key.find('=') == key.npos &&
         !hasLineBreakOrNul(value);
}

std::optional<std::string> withProfileValue(std::string_view text, std::string_view section, std::string_view key,
                                            std::string_view value) {
  if (!isWritableProfileEntry(section, key, value)) return std::nullopt;
  section = trim(section);
  key = trim(key);
  const Location where = locate(text, section, key);
  std::string result(text);
  if (where.value) {
    result.replace(offsetIn(text, *where.value), where.value->size(), value);
    return result;
  }

  const std::string_view ending = lineEndingOf(text);
  std::string added;
  // The insertion point follows a line ending, except after a last line that has none.
  const size_t insertAt = where.sectionInsertAt.value_or(text.size());
  if (insertAt > 0 && text[insertAt - 1] != '\n') added += ending;
  if (!where.sectionInsertAt) {
    added.append("[").append(section).append("]").append(ending);
  }
  added.append(key).append("=").append(value).append(ending);
  result.insert(insertAt, added);
  return result;
}

}  // namespace platform
