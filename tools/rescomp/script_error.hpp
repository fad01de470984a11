// A fault in a resource script, at the line where it was found.
#pragma once

#include <stdexcept>
#include <string>

namespace rescomp {

class ScriptError : public std::runtime_error {
 public:
  // Line 0 is a fault of the script as a whole.
  ScriptError(int line, const std::string &message) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Where a duplicated definition was first given, for its message.
inline std::string firstAt(int line) { return "(first at line " + std::to_string(line) + ")"; }

}  // namespace rescomp
