// The program's arguments: its options, then the document to open.
#pragma once

#include <span>
#include <string>
#include <variant>

#include "app/program.hpp"

namespace scendra {

// What the arguments ask for: run with these options, show the help, or a
// mistake to report with the usage.
struct ShowHelp {};
struct ArgumentError {
  std::string message;
};
using ParsedArguments = std::variant<ProgramOptions, ShowHelp, ArgumentError>;

// arguments excludes the program's name.
ParsedArguments parseArguments(std::span<const char *const> arguments);

// The text --help prints.
std::string usageText();

}  // namespace scendra
