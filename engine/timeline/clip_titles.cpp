// A clip's title, and the caption of a window that shows a clip.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/timeline/clip_table.hpp"
#include "lumacore/media_files.h"
#include "lumacore/resources.h"
#include "lumacore/timecode.h"
#include "platform/windows.hpp"

using namespace luma::clips;

namespace {

// Main-frame messages: a window's caption is going away / has been set.
constexpr int32_t kMsgCaptionRemoved = 8;
constexpr int32_t kMsgCaptionAdded = 7;
// Asks the composition window where a clip sits: result 0, the time in p2
// and its time format in p3.
constexpr int32_t kMsgClipTime = 10034;
constexpr int32_t kShowHourDigit = 0x100000;

// The caption template: "Clip: /0", /0 standing for the clip's title.
constexpr FourCC kTextType = LUMA_FOURCC('T', 'E', 'X', 'T');
constexpr int16_t kClipCaptionText = 1003;
constexpr std::string_view kArgument = "/0";

std::string captionTemplate() {
  const Handle text = GetResource(kTextType, kClipCaptionText);
  if (text == nullptr || *text == nullptr) return std::string(kArgument);
  const auto size = static_cast<size_t>(std::max(ScGetHandleSize(text), 0));
  return std::string(*text, strnlen(*text, size));
}

std::string expand(std::string pattern, const std::string &argument) {
  for (size_t at = pattern.find(kArgument); at != std::string::npos;
       at = pattern.find(kArgument, at + argument.size()))
    pattern.replace(at, kArgument.size(), argument);
  return pattern;
}

// " - " and the clip's time on the time line, when the composition window
// tells it.
std::string timelinePosition(int32_t clipID) {
  HandlerMessage question{kMsgClipTime, 0, {clipID}};
  if (HDLRSendMessageToFirst(kCompositionKind, &question) != 0) return {};
  char timecode[kTimecodeTextSize] = "";
  ScTimecodeToStr(static_cast<int32_t>(question.param[1]), GetCurrentTimeBase(false),
                  static_cast<int32_t>(question.param[2]) | kShowHourDigit, timecode);
  return std::string(" - ") + timecode;
}

void copyOut(const std::string &text, char *out, size_t size) {
  const size_t length = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

}  // namespace

extern "C" {

void GetClipTitle(int32_t clipID, char *title, Boolean *own) {
  if (title == nullptr) return;
  const ClipRecord *clip = clipRecord(clipID);
  const bool hasTitle = clip != nullptr && clip->title[0] != '\0';
  if (own != nullptr) *own = hasTitle;
  if (clip == nullptr) {
    title[0] = '\0';
  } else if (hasTitle) {
    copyOut(std::string(clip->title, strnlen(clip->title, kClipTitleBytes)), title, kClipTitleBytes);
  } else {
    GetFileText(clip->fileID, title);
  }
}

void SetClipTitle(int32_t clipID, const char *title) {
  ClipRecord *clip = clipRecord(clipID);
  if (clip == nullptr) return;
  // Copied first: the text may be the clip's own title.
  const std::string text = title != nullptr ? title : "";
  char path[kFSSpecPathBytes] = "";
  GetFSSpecPath(clip->fileID, path);
  std::memset(clip->title, 0, sizeof clip->title);
  // The file's own path is no title: the file's name shows instead.
  if (scCompareString(text.c_str(), path) == 0) return;
  copyOut(text, clip->title, kClipTitleBytes);
}

void MakeClipTitle(int32_t clipID, char *title) {
  if (title == nullptr) return;
  char name[kClipTitleTextSize];
  GetClipTitle(clipID, name, nullptr);
  std::string argument = name;
  if (const ClipRecord *clip = clipRecord(clipID); clip != nullptr && clip->parentID != 0)
    argument += timelinePosition(clipID);
  copyOut(expand(captionTemplate(), argument), title, kClipWindowTitleSize);
}

void NewClipWindTitle(WindowRef window, int32_t clipID) {
  const std::string old = platform::windowTitle(window);
  SDSendMessage(kMainFrameKind, kMsgCaptionRemoved, reinterpret_cast<intptr_t>(old.c_str()), 0, 0, 0);
  char title[kClipWindowTitleSize];
  MakeClipTitle(clipID, title);
  platform::setWindowTitle(window, title);
  SDSendMessage(kMainFrameKind, kMsgCaptionAdded, reinterpret_cast<intptr_t>(title), 0, 0, 0);
}

}  // extern "C"
