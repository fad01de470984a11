// Finding the window that shows a clip: every child of the main frame is
// asked which clip it shows.
#include "engine/plugins/clip_window_seams.hpp"
#include "engine/plugins/window_counts.hpp"
#include "lumacore/handlers.h"
#include "platform/windows.hpp"

namespace {

// p1 of the answer: the clip the window shows, 0 for none.
constexpr int32_t kWhichClip = 13;
constexpr FourCC kVideoClip = LUMA_FOURCC('V', 'C', 'L', 'P');
// A video-clip file without video is shown by the sound-file window.
constexpr FourCC kSoundFile = LUMA_FOURCC('s', 'f', 'i', 'l');

luma::ClipKind unknownClip(int32_t) { return {}; }

luma::ClipKindLookup lookup = unknownClip;

// The handler type of the window that shows the clip's file.
FourCC showingType(int32_t clip) {
  const luma::ClipKind kind = luma::clipKind(clip);
  return kind.handlerType == kVideoClip && !kind.hasVideo ? kSoundFile : kind.handlerType;
}

}  // namespace

namespace luma {

void setClipKindLookup(ClipKindLookup source) { lookup = source ? source : unknownClip; }
ClipKind clipKind(int32_t clipID) { return lookup(clipID); }

}  // namespace luma

extern "C" WindowRef FindClipWind(WindowRef skip, int32_t clip, FourCC type) {
  const FourCC wanted = type != 0 ? type : showingType(clip);
  for (const WindowRef child : platform::childWindows(GetMainWnd())) {
    if (child == skip) continue;
    HandlerMessage question{kWhichClip, 0, {}};
    Message(child, &question);
    // A window without a handler has type 0 and shows nothing: never a match.
    if (question.param[0] == clip && wanted != 0 && luma::windowType(child) == wanted) return child;
  }
  return 0;
}
