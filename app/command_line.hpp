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

// Opens it; true when a document was opened.
bool openCommandLine(const std::string &commandLine);

}  // namespace scendra
