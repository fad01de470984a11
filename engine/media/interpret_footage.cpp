// Interpret footage: the user assumes another frame rate for a clip's file
// (dialog 1250), or returns to the file's own. The file keeps the rate its
// importer reported as the saved original; every clip of the file is
// re-timed so that its frame counts stay.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/media/file_table.hpp"
#include "engine/media/rate_text.hpp"
#include "engine/timeline/clip_times.hpp"
#include "lumacore/clips.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/resources.h"
#include "lumacore/timecode.h"
#include "platform/dialogs.hpp"

using namespace luma::media;

namespace {

constexpr int16_t kInterpretDialog = 1250;
// kOwnRate and kAssumedRate are set opposite ways: the assumed one is on exactly when an original
// is saved.
enum Item : int16_t {
  kOk = 1,
  kCancel = 2,
  kOwnRate = 3,
  kAssumedRate = 4,
  kOriginalRate = 5,
  kRateText = 6,
  kDurationPreview = 7
};
// The rate text is cut to this many characters both when it is shown and when it is read back.
constexpr size_t kRateTextChars = 10;

constexpr int32_t kRecordTimeBaseForUndo = 293;
constexpr int32_t kClaimsClip = 34;
constexpr int32_t kSetClipMarker = 99;
constexpr int32_t kRedrawClip = 72;
constexpr intptr_t kRedrawEverything = 7;
constexpr int16_t kWarningList = 1007;
constexpr int16_t kMasterWarning = 81;
constexpr int16_t kChildWarning = 82;
// Scale 2997 over samp 100 (29.97 per second) is kept as typed by assumeRate and never raised to
// the original's samp.
constexpr int32_t kExactNtscScale = 2997, kExactNtscSamp = 100;

char decimalSeparator() {
  const auto separator = static_cast<char>(GetAGlobal(kSlotDecimalSeparator));
  // A slot value of 0 falls back to '.'.
  return separator != 0 ? separator : '.';
}

bool hasOriginal(const FileInfoRec &info) { return info.nativeScale != 0; }

// The rate shown as "%.4f": of the saved original, else of the current base.
std::string rateText(TDB base) {
  char text[32] = "0.0000";
  // A samp of 0 leaves "0.0000"; scale 30000 with samp 1001 gives "29.9700".
  if (base.samp != 0) std::snprintf(text, sizeof text, "%.4f", static_cast<double>(base.scale) / base.samp);
  return text;
}

// The file's duration as non-drop timecode at the typed rate.
std::string durationPreview(const FileInfoRec &info, const std::string &typed) {
  const auto rate = parseTypedRate(typed, decimalSeparator());
  if (!rate || info.video.samp == 0) return "";
  // Whole frames at the file's rate, times the typed samp; more than INT32_MAX ticks shows
  // nothing.
  const int64_t ticks = static_cast<int64_t>(info.video.value / info.video.samp) * rate->samp;
  if (ticks > INT32_MAX) return "";
  const TDB base{static_cast<int32_t>(ticks), rate->scale, rate->samp};
  // Frames per second rounded to the nearest whole number, so 2997/100 gives (2997 + 50) / 100 =
  // 30, which is ORed into the format flags.
  const int32_t fps = (rate->scale + rate->samp / 2) / rate->samp;
  char text[kTimecodeTextSize] = {};
  ScTimecodeToStr(base.value, &base, kTimeFormatNonDrop | fps, text);
  return text;
}

platform::DialogRequest interpretDialog(const ClipRecord &clip, const FileRecord &file) {
  const FileInfoRec &info = file.info;
  // Items are enabled only for a video clip of a file that is neither a still nor without
  // duration.
  const bool enabled = (clip.mediaType & kClipVideo) != 0 && !file.isStill && info.noDuration == 0;
  TDB shown = info.video;
  if (hasOriginal(info)) shown = originalBase(info);
  std::string typed = rateText(info.video);
  while (typed.size() > 1 && typed.back() == '0') typed.pop_back();
  if (typed.back() == '.') typed.pop_back();
  typed.resize(std::min(typed.size(), kRateTextChars));
  return platform::DialogRequest{
      kInterpretDialog,
      "",
      {{kOwnRate, "", hasOriginal(info) ? 0 : 1, enabled},
       {kAssumedRate, "", hasOriginal(info) ? 1 : 0, enabled},
       {kOriginalRate, rateText(shown), 0, enabled},
       {kRateText, typed, 0, enabled},
       {kDurationPreview, durationPreview(info, typed), 0, enabled}}};
}

// Asks before a change that reaches other clips of the family; true when
// nothing needs asking or the user accepts.
bool confirmFamilyChange(int32_t clipID) {
  int16_t warning = 0;
  // A clip with a parent gets the child warning even when it also has children.
  if (GetClipParent(clipID) != 0) {
    warning = kChildWarning;
  } else if (GetClipChild(clipID) > 0) {
    warning = kMasterWarning;
  }
  if (warning == 0) return true;
  char text[256] = {};
  GetIndString(text, kWarningList, warning);
  const platform::AlertAnswer answer = platform::dialogs().messageBox(
      {"", text, platform::AlertIcon::Exclamation, platform::AlertButtons::OkCancel, 0});
  return answer == platform::AlertAnswer::Ok;
}

// The assumed rate becomes the file's video time base, the frame count kept.
void assumeRate(FileInfoRec &info, const std::string &typed) {
  const auto rate = parseTypedRate(typed, decimalSeparator());
  if (!rate) return;
  // The first assumption saves the current base as the original and later ones keep it, so every
  // assumed rate is measured from the file's own frame count.
  if (!hasOriginal(info)) setOriginalBase(info, info.video);
  const TDB original = originalBase(info);
  const int32_t p0 = original.samp;
  if (p0 == 0) return;  // a damaged original: nothing to keep the frame count by
  int64_t n = rate->scale, p = rate->samp;
  // A typed samp below the original's is raised to it, with the scale raised in proportion: scale
  // 25 and samp 1 over an original samp of 100 become 2500 over 100.
  if (!(n == kExactNtscScale && p == kExactNtscSamp) && p < p0) {
    n = n * p0 / p;
    p = p0;
  }
  const int64_t frames = original.value / p0;
  // The frame count is kept: an original value of 3000 at samp 100 is 30 frames, so the new value
  // is 30 times the new samp.
  const int64_t value = p * frames;
  // An overflowing result leaves the video base unchanged.
  if (n > INT32_MAX || value > INT32_MAX) return;
  info.video = TDB{static_cast<int32_t>(value), static_cast<int32_t>(n), static_cast<int32_t>(p)};
}

// Restores the saved original; false when there is none to restore.
bool restoreOriginal(FileInfoRec &info) {
  const TDB original = originalBase(info);
  if (original.scale == 0 || original.samp == 0) return false;
  info.video = original;
  // The saved original is cleared once it is restored.
  setOriginalBase(info, TDB{});
  return true;
}

// Re-times one clip of the file after its video time base changed.
void retimeClip(int32_t clipID, const FileInfoRec &info, TDB former) {
  Handle h = FindClip(clipID);
  if (h == nullptr) return;
  auto *clip = reinterpret_cast<ClipRecord *>(*h);
  const TDB clipBase = clip->tdb;
  if (clipBase.samp == 0 || clipBase.scale == 0 || info.video.scale == 0) return;
  int64_t length = 0;
  if (hasOriginal(info)) {
    // Clip length in whole frames: from the clip's width when an original is saved, else from the
    // file's duration converted to the clip's scale.
    length = ClipWidth(clipID, nullptr) / clipBase.samp;
  } else {
    length = static_cast<int64_t>(info.video.value) * clipBase.scale / info.video.scale / clipBase.samp;
  }
  const int64_t start = clip->markers[kClipInMarker] / clipBase.samp;
  const bool claimed = GetFirstWind(kCompositionKind) != 0 && SDSendMessage(kCompositionKind, kClaimsClip, clipID, 0, 0, 0) != 0;
  // The record is read again through the handle after the message, so no pointer taken before it
  // is used.
  clip = reinterpret_cast<ClipRecord *>(*h);
  if ((clip->mediaType & kClipVideo) != 0 && !claimed) {
    // An unclaimed video clip takes the file's new rate; its frame counts for in point and length
    // stay.
    clip->tdb.scale = info.video.scale;
    clip->tdb.samp = info.video.samp;
  } else if (hasOriginal(info) && former.samp != 0 && info.video.scale != 0) {
    // A claimed or non-video clip keeps its base and has its length rescaled by the rate ratio: 60
    // going from 30/1 to 25/1 gives 60 * 30 / 1 * 1 / 25 = 72.
    length = length * former.scale / former.samp * info.video.samp / info.video.scale;
  }
  const TDB base = clip->tdb;
  SDSendMessage(kMainFrameKind, kSetClipMarker, clipID, kClipInMarker, static_cast<intptr_t>(start * base.samp), 0);
  // The out marker lies at least one frame after the in marker.
  SDSendMessage(kMainFrameKind, kSetClipMarker, clipID, kClipOutMarker,
                static_cast<intptr_t>((start + std::max<int64_t>(length, 1)) * base.samp), 0);
  clip = reinterpret_cast<ClipRecord *>(*h);
  for (int32_t *mark : {&clip->vidMarkIn, &clip->vidMarkOut}) {
    // Set video marks are moved from the former base to the clip's base; the last argument is true
    // for the out mark.
    if (*mark != luma::clips::kUnset) *mark = luma::clips::convertTime(*mark, former, clip->tdb, mark == &clip->vidMarkOut);
  }
}

}  // namespace

extern "C" int16_t DoInterpretFootage(int32_t clipID) {
  const int16_t fileID = ClipFile(clipID);
  Handle clipH = FindClip(clipID);
  const FileRecord *file = fileRecord(fileID);
  // Without the clip or its file, nothing is shown and kCancel is returned.
  if (clipH == nullptr || file == nullptr) return kCancel;
  // This is taken before the dialog so that the clips can be converted from it after the change.
  const TDB former = file->info.video;
  const platform::DialogResult answer =
      platform::dialogs().runDialog(interpretDialog(*reinterpret_cast<ClipRecord *>(*clipH), *file));
  const platform::DialogItem *assumed = answer.find(kAssumedRate);
  // Any result but OK, and OK with the rate items disabled, returns without change.
  if (answer.result != kOk || assumed == nullptr || !assumed->enabled) return answer.result;

  FileInfoRec info = file->info;
  const platform::DialogItem *typed = answer.find(kRateText);
  if (assumed->value != 0 && confirmFamilyChange(clipID)) {
    assumeRate(info, typed != nullptr ? typed->text.substr(0, kRateTextChars) : std::string());
  } else if (!restoreOriginal(info)) {
    return kCancel;
  }

  // This is sent before the file's info is overwritten, with the file and clip numbers.
  SDSendMessage(kMainFrameKind, kRecordTimeBaseForUndo, fileID, clipID, 0, 0);
  fileRecord(fileID)->info = info;
  int32_t iterator = -1;
  Handle record = nullptr;
  // Every used clip is visited, starting from iterator -1; only those of this file are re-timed,
  // each from the former base.
  while (GetNextUsedClipID(&iterator, &record)) {
    if (ClipFile(iterator) == fileID) retimeClip(iterator, info, former);
  }
  SDSendMessage(kMainFrameKind, kRedrawClip, clipID, kRedrawEverything, 0, 0);
  return answer.result;
}
