// Finding a missing file while a project loads: in the search folders,
// through the user's earlier choices for every further file, or through the
// locate dialog.
#include <cstring>
#include <string>
#include <vector>

#include "engine/media/file_type_table.hpp"
#include "lumacore/file_types.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/project_file.h"
#include "lumacore/resources.h"
#include "platform/dialogs.hpp"
#include "platform/keyboard_state.hpp"

namespace {

constexpr int32_t kSkippedMessage = 51;
constexpr int32_t kRelinkedMessage = 46;
constexpr int16_t kLocateStrings = 1028;
constexpr int16_t kLocatePrompt = 8;
// The media kinds of the type table's flags.
constexpr uint16_t kKindFlags = kTypeFlagAnimation | kTypeFlagAudio | kTypeFlagMovie | kTypeFlagStill;

// True when the text leaves room for its terminator in a path buffer.
bool fits(const std::string &path) { return path.size() < kFSSpecPathBytes; }

void setPath(char *path, const std::string &text) {
  // The whole buffer is zeroed, so the copied text ends with a terminator. Callers check fits
  // first.
  std::memset(path, 0, kFSSpecPathBytes);
  std::memcpy(path, text.data(), text.size());
}

// The folder + '/' + the file's name of the first folder that holds it.
bool searchFolders(char *path, Handle folders, FourCC *fileType) {
  const char *name = FileNameFromPath(path);
  if (!folders || !name || !*name) return false;
  const int32_t count = GetHandleSize(folders) / static_cast<int32_t>(sizeof(FSSpec));
  for (int32_t i = 0; i < count; ++i) {
    FSSpec folder;
    std::memcpy(&folder, *folders + i * sizeof(FSSpec), sizeof folder);
    // The stored name is cut at its last byte so that it always ends.
    folder.name[sizeof folder.name - 1] = 0;
    std::string candidate = folder.name;
    if (candidate.empty()) continue;
    if (candidate.back() != '/') candidate += '/';
    candidate += name;
    if (!fits(candidate) || !exists(candidate.c_str())) continue;
    setPath(path, candidate);
    if (const FourCC type = ExtensionToType(path)) *fileType = type;
    return true;
  }
  return false;
}

void addFolderOf(Handle folders, const char *path) {
  if (!folders) return;
  FSSpec folder{};
  DirNameFromPath(path, folder.name);
  // The chosen file's folder joins the search list, so later files in the same list are looked for
  // there first.
  if (folder.name[0]) PtrAndHand(&folder, folders, sizeof folder);
}

// The types the dialog offers: those sharing a media kind with the saved
// type, or every type when the saved one has no kind.
std::string offeredTypes(FourCC saved) {
  const auto entries = luma::media::typeEntries(luma::media::fileTypeTable());
  uint16_t kinds = 0;
  // kinds collects the media-kind bits of every table entry with the saved type. Example:
  // Movie|Audio for the saved type offers only types that have one of those bits.
  for (const auto &entry : entries) {
    if (entry.fileType == saved) kinds |= entry.flags & kKindFlags;
  }
  std::string text;
  for (const auto &entry : entries) {
    if (entry.fileType == 0 || (kinds != 0 && (entry.flags & kinds) == 0)) continue;
    if (!text.empty()) text += ',';
    // Each type is written as four characters, from its high byte to its low byte, with commas
    // between the types.
    for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>(entry.fileType >> shift);
  }
  return text;
}

int16_t askUser(char *path, Handle folders, FourCC *fileType, FourCC windowKind, bool offlineAllowed, int32_t &state) {
  char prompt[256] = {};
  GetIndString(prompt, kLocateStrings, kLocatePrompt);
  platform::DialogRequest request{kLocateDialog, std::string(prompt) + " " + path, {}};
  request.items.push_back({kLocatePathItem, path, 0, true});
  request.items.push_back({kLocateTypesItem, offeredTypes(*fileType), 0, true});
  request.items.push_back({kLocateOfflineItem, "", 0, offlineAllowed});
  const platform::DialogResult answer = platform::dialogs().runDialog(request);
  int16_t result = answer.result;
  // Holding Control turns any answer other than found or skip-previews into skip-all.
  if (platform::keyDown(platform::kVkControl) && result != kLocateAnswerFound && result != kLocateAnswerSkipPreviews) {
    result = kLocateAnswerSkipAll;
  }
  switch (result) {
    // A result of 0 gives -1.
    case 0: return -1;
    case kLocateAnswerFound: {
      const platform::DialogItem *item = answer.find(kLocatePathItem);
      // An empty or too-long answer counts as skipped, and the path is left unchanged.
      if (!item || item->text.empty() || !fits(item->text)) return kLocateSkipped;
      setPath(path, item->text);
      if (const FourCC type = ExtensionToType(path)) *fileType = type;
      addFolderOf(folders, path);
      SDSendMessage(windowKind, kRelinkedMessage, 0, 0, 0, 0);
      return kLocateFound;
    }
    case kLocateAnswerOffline: return offlineAllowed ? kLocateOffline : kLocateSkipped;
    case kLocateAnswerOfflineAll:
      // offline-all is stored in state, so later files go offline without the dialog. It needs
      // keepState to last beyond this call.
      state |= kLocateOfflineAll;
      return offlineAllowed ? kLocateOffline : kLocateSkipped;
    // Skip-all also sets skip-previews.
    case kLocateAnswerSkipAll: state |= kLocateSkipAll | kLocateSkipPreviews; return kLocateSkipped;
    case kLocateAnswerSkipPreviews: state |= kLocateSkipPreviews; return kLocateSkipped;
    default: return kLocateSkipped;
  }
}

}  // namespace

extern "C" int16_t LocateFile(char *path, Handle folders, FourCC *fileType, FourCC windowKind, Boolean offlineAllowed,
                              Boolean noSearch, Boolean keepState) {
  // The path must end within kFSSpecPathBytes. The folder search runs before the saved choices, so
  // even after skip-all a file found in a search folder is still relinked.
  if (!path || !fileType || !std::memchr(path, 0, kFSSpecPathBytes)) return -1;
  if (!noSearch && searchFolders(path, folders, fileType)) return kLocateFound;
  int32_t state = keepState ? static_cast<int32_t>(GetAGlobal(kSlotLocateState)) : 0;
  int16_t result = -1;
  // Skip-all skips every file, while skip-previews skips only files with preview names. Both are
  // checked before offline-all.
  if ((state & kLocateSkipAll) != 0 || ((state & kLocateSkipPreviews) != 0 && IsPreviewFileName(path))) {
    result = kLocateSkipped;
  } else if ((state & kLocateOfflineAll) != 0 && offlineAllowed) {
    result = kLocateOffline;
  } else {
    result = askUser(path, folders, fileType, windowKind, offlineAllowed != 0, state);
  }
  // The choices are kept only with keepState, and each skip sends the skipped message.
  if (keepState) SetAGlobal(kSlotLocateState, state);
  if (result == kLocateSkipped) SDSendMessage(windowKind, kSkippedMessage, 0, 0, 0, 0);
  return result;
}
