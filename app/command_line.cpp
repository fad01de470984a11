/*
 * Turns the command-line string into a document path and opens it with the window handler its file
 * type names. documentFromCommandLine resolves the "/l" switch through the media file's project
 * link. openDocument checks the file, its type and the handler's new method, then makes the
 * window. openCommandLine joins the two steps and shows a stop alert when opening fails, returning
 * the same reason in the outcome.
 */
#include "app/command_line.hpp"

#include <filesystem>

#include "app/pending_subsystems.hpp"
#include "engine/runtime/indexed_string.hpp"
#include "lumacore/compile_driver.h"
#include "lumacore/file_types.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/media_files.h"
#include "platform/dialogs.hpp"

namespace scendra {
namespace {

// String list and index that openDocument reads for the unknown-file-type reason.
constexpr int16_t kFileErrorList = 1013;
constexpr int16_t kUnsupportedType = 2;

// Without a description, the type's four characters are used, high byte first:
// LUMA_FOURCC('A','B','C','D') gives "ABCD".
std::string describeType(FourCC type) {
  if (const char *description = TypeToDescription(type)) return description;
  return {static_cast<char>(type >> 24), static_cast<char>(type >> 16), static_cast<char>(type >> 8),
          static_cast<char>(type)};
}

// Opens the document with the handler of its file type; why not, when it
// could not.
std::string openDocument(const DocumentToOpen &document) {
  std::error_code error;
  // The error_code overload does not throw, so a path that cannot be checked counts as missing.
  if (!std::filesystem::exists(document.path, error)) return "there is no such file.";
  const FourCC type = ExtensionToType(document.path.c_str());
  if (type == 0) return luma::indexedString(kFileErrorList, kUnsupportedType);
  const FourCC handler = GetHDLRType(type);
  int16_t fileNumber = 0;
  // A handler type that has no new method in the handler table is treated like no handler at all.
  if (handler == 0 || LookupMethod(handler, reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)), kMethodNew, &fileNumber) == nullptr)
    return "no installed plug-in opens " + describeType(type) + " documents.";
  // The handler is told the file type as the window's kind.
  if (New(handler, 0, static_cast<int16_t>(type), reinterpret_cast<intptr_t>(document.path.c_str()), true) != 0)
    return "its window could not be made.";
  // The default export name is set only for a project reached through a media file's link.
  if (document.throughLink && type == kProjectKind)
    SetupProjectDefaultExportName(document.mediaFile.c_str(), document.path.c_str());
  return {};
}

}  // namespace

std::optional<DocumentToOpen> documentFromCommandLine(const std::string &commandLine) {
  if (commandLine.empty()) return std::nullopt;
  // The switch needs at least one more character. "/l" alone is only two characters, so it is
  // taken as a document named "/l". "/lclip.avi" works without a space because leading spaces
  // after the switch are skipped.
  const bool linkSwitch = commandLine.size() > 2 && commandLine[0] == '/' && (commandLine[1] == 'l' || commandLine[1] == 'L');
  if (!linkSwitch) return DocumentToOpen{commandLine, false, {}};

  const size_t start = commandLine.find_first_not_of(' ', 2);
  if (start == std::string::npos) return std::nullopt;
  const std::string mediaFile = commandLine.substr(start);
  std::error_code error;
  // A missing media file, or one that is not a regular file, gives nothing to open, and no alert
  // follows.
  if (!std::filesystem::is_regular_file(mediaFile, error)) return std::nullopt;
  auto project = pending::projectLinkFromMediaFile(mediaFile);
  if (!project) return std::nullopt;
  return DocumentToOpen{*project, true, mediaFile};
}

CommandLineOutcome openCommandLine(const std::string &commandLine) {
  const auto document = documentFromCommandLine(commandLine);
  // Nothing named leaves opened false and failure empty, so the caller can tell this apart from a
  // failure.
  if (!document) return {};
  CommandLineOutcome outcome;
  outcome.failure = openDocument(*document);
  outcome.opened = outcome.failure.empty();
  if (!outcome.opened) {
    platform::AlertRequest request;
    request.text = "The document " + document->path + " cannot be opened: " + outcome.failure;
    request.icon = platform::AlertIcon::Stop;
    platform::dialogs().messageBox(request);
  }
  return outcome;
}

}  // namespace scendra
