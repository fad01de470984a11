// The command line names one document to open, or, after the switch "/l",
// a media file whose project link names the project to open.
#pragma once

#include <optional>
#include <string>

namespace scendra {

struct DocumentToOpen {
  std::string path;
  bool throughLink = false;  // named by a media file's project link
  std::string mediaFile;     // the media file that held the link
};

// What the command line asks to open; nullopt for nothing (an empty line, or
// a linked media file that is missing or holds no link).
std::optional<DocumentToOpen> documentFromCommandLine(const std::string &commandLine);

// What came of opening the command line's document.
struct CommandLineOutcome {
  bool opened = false;
  // Why a document named on the command line was not opened, for the user;
  // empty when it opened or when nothing was named.
  std::string failure;
};

// Opens the document with the window handler of its file type. A document
// that cannot be opened is reported to the user (through the dialog
// interface) as well as in the outcome.
CommandLineOutcome openCommandLine(const std::string &commandLine);

}  // namespace scendra
