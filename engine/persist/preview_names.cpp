// Names of the renderer's preview files, which a project may refer to and
// which the user may choose to stop looking for.
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "lumacore/project_file.h"

namespace {

// Checks characters of a name by index. Any index past the end tests false instead of reading
// outside the text.
class Name {
 public:
  explicit Name(std::string_view text) : text_(text) {}
  bool digit(size_t i) const { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; }
  bool digits(std::initializer_list<size_t> at) const {
    for (const size_t i : at) {
      if (!digit(i)) return false;
    }
    return true;
  }
  bool is(size_t i, char c) const { return i < text_.size() && text_[i] == c; }
  // True only for a digit from '0' to '5'.
  bool upTo5(size_t i) const { return i < text_.size() && text_[i] >= '0' && text_[i] <= '5'; }
  size_t size() const { return text_.size(); }

 private:
  std::string_view text_;
};

// n: the length of the name before its last '.'.
bool matches(const Name &s, size_t n) {
  // Each known length has its own fixed pattern. For n = 7, "A120345.tmp" matches: an 'A', then
  // digits, with positions 3 and 6 no higher than 5.
  switch (n) {
    case 7: return s.is(0, 'A') && s.digits({1, 2, 4, 5}) && s.upTo5(3) && s.upTo5(6);
    // The '.' at 8 is the last dot itself. Two digits must follow it, and size() > 11 requires at
    // least one more character, as in "V1234_56.789".
    case 8: return s.is(0, 'V') && s.digits({1, 2, 3, 4, 6, 7, 9, 10}) && s.is(8, '.') && s.size() > 11;
    case 22: return s.is(0, 'A') && s.digits({15, 16, 20, 21});
    case 25: return s.is(17, ' ') && s.is(21, ' ') && s.digits({22, 23});
    case 26:
      if (s.is(22, '.')) return s.is(0, 'A') && s.digits({15, 16, 20, 21});
      return s.is(0, 'V') && s.digits({17, 18, 24, 25});
    case 30: return s.is(26, '.') && s.is(0, 'V') && s.digits({17, 18, 24, 25});
    case 31:
      return (s.is(17, ' ') && s.is(24, ' ') && s.digits({25, 26})) ||
             ((s.is(0, 'V') || s.is(0, 'A')) && s.is(16, '-') && s.digits({25, 26}));
    default: return false;
  }
}

}  // namespace

extern "C" Boolean IsPreviewFileName(const char *name) {
  if (!name) return 0;
  // The length is capped at kFSSpecPathBytes, and only the part after the last '/' or '\' is
  // tested.
  std::string_view text(name, strnlen(name, kFSSpecPathBytes));
  if (const size_t slash = text.find_last_of("/\\"); slash != std::string_view::npos) text.remove_prefix(slash + 1);
  const size_t dot = text.rfind('.');
  // A name with no dot is tested by its full length.
  return matches(Name(text), dot == std::string_view::npos ? text.size() : dot) ? 1 : 0;
}
