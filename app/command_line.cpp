#include "app/command_line.hpp"

#include <filesystem>

#include "app/pending_subsystems.hpp"

namespace scendra {

std::optional<DocumentToOpen> documentFromCommandLine(const std::string &commandLine) {
  if (commandLine.empty()) return std::nullopt;
  const bool linkSwitch = commandLine.size() > 2 && commandLine[0] == '/' && (commandLine[1] == 'l' || commandLine[1] == 'L');
  if (!linkSwitch) return DocumentToOpen{commandLine, false, {}};

  const size_t start = commandLine.find_first_not_of(' ', 2);
  if (start == std::string::npos) return std::nullopt;
  const std::string mediaFile = commandLine.substr(start);
  std::error_code error;
  if (!std::filesystem::is_regular_file(mediaFile, error)) return std::nullopt;
  auto project = pending::projectLinkFromMediaFile(mediaFile);
  if (!project) return std::nullopt;
  return DocumentToOpen{*project, true, mediaFile};
}

bool openCommandLine(const std::string &commandLine) {
  const auto document = documentFromCommandLine(commandLine);
  return document && pending::openDocument(document->path, document->throughLink, document->mediaFile);
}

}  // namespace scendra
