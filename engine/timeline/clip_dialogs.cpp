// The clip dialogs: making a subclip (dialog 1220) and finding a clip on the
// time line (dialog 1221).
#include "engine/timeline/clip_table.hpp"
#include "platform/dialogs.hpp"

using namespace luma::clips;

namespace {

constexpr int16_t kSubclipDialog = 1220;
constexpr int16_t kFindDialog = 1221;
constexpr int16_t kCancelled = 2;
// The find dialog's button that asks the composition window to show the
// clip; the dialog stays open.
constexpr int16_t kFindItem = 37;
constexpr int32_t kMsgFindClip = 37;

// Runs a dialog titled with the clip's title; the item that ended it.
int16_t runClipDialog(int16_t dialog, int32_t clipID) {
  char title[kClipTitleTextSize];
  GetClipTitle(clipID, title, nullptr);
  return platform::dialogs().runDialog({dialog, title, {}}).result;
}

}  // namespace

extern "C" {

// The window and flag the callers pass are the dialog procedure's; the
// dialog interface shows the clip by its title.
int16_t AddSubClip(int32_t clipID, WindowRef, int16_t) {
  const ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return 0;
  const int32_t source = clipRecord(clip->parentID) != nullptr ? clip->parentID : clipID;
  const ClipRecord *from = clipRecord(source);
  const TDB base = from->tdb;
  const int32_t subclip = MakeSubClip(source, &base, from->mediaType);
  if (subclip < 0) return 0;
  MakeMasterClip(subclip);
  const int16_t result = runClipDialog(kSubclipDialog, subclip);
  if (result == kCancelled) ClipCancel(subclip);
  return result;
}

int16_t CreateSubClip(int32_t clipID, WindowRef, int16_t) {
  if (clipRecord(clipID) == nullptr) return 0;
  MakeMasterClip(clipID);
  const int16_t result = runClipDialog(kSubclipDialog, clipID);
  if (result != kCancelled) return result;
  ClipCancel(clipID);
  return 0;
}

int16_t FindClipNext(int32_t clipID) {
  if (clipRecord(clipID) == nullptr) return 0;
  int16_t result;
  while ((result = runClipDialog(kFindDialog, clipID)) == kFindItem)
    SDSendMessage(kCompositionKind, kMsgFindClip, clipID, 0, 0, 0);
  return result;
}

}  // extern "C"
