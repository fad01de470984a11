// What the project keeps of its windows: the preference records of the
// composition and project windows and the windows' positions.
#include <array>
#include <cstring>

#include "engine/persist/project_descriptors.hpp"
#include "engine/persist/project_sections.hpp"
#include "lumacore/handlers.h"
#include "lumacore/memory.h"
#include "platform/windows.hpp"

using namespace luma::persist;

namespace {

// The message that asks a window to fill the record buffer, up to the size passed with it.
constexpr int32_t kPreferenceRecordMessage = 47;
// Stored in the visible field for a minimised window; otherwise the field holds 1 for shown and 0
// for hidden.
constexpr uint8_t kMinimised = 255;

// Ties a window kind to its record descriptor and to the number of bytes its record takes.
struct PrefKind {
  FourCC kind;
  const RecordDescriptor &record;
  int32_t bytes;
};
// Only the composition and project kinds have preference records; any other kind gives null.
const PrefKind *prefKind(FourCC kind) {
  static const std::array<PrefKind, 2> kinds{PrefKind{kCompositionKind, kCompPrefRecord, kCompPrefBytes},
                                             PrefKind{kProjectKind, kProjPrefRecord, kProjPrefBytes}};
  for (const PrefKind &k : kinds) {
    if (k.kind == kind) return &k;
  }
  return nullptr;
}

// Window kinds and the tags of their positions; any other kind is saved
// under the last one.
constexpr std::array<std::array<FourCC, 2>, 7> kPositionTags{{
    {kProjectKind, LUMA_FOURCC('W', 'P', 'R', 'J')},
    {LUMA_FOURCC('V', 'I', 'E', 'W'), LUMA_FOURCC('W', 'V', 'E', 'W')},
    {LUMA_FOURCC('M', 'I', 'X', 'R'), LUMA_FOURCC('W', 'M', 'I', 'X')},
    {kCompositionKind, LUMA_FOURCC('W', 'C', 'M', 'P')},
    {LUMA_FOURCC('F', 'A', 'S', 'T'), LUMA_FOURCC('W', 'F', 'S', 'T')},
    {LUMA_FOURCC('F', 'X', 'C', 'O'), LUMA_FOURCC('W', 'F', 'X', 'C')},
    {LUMA_FOURCC('S', 'T', 'A', 'T'), LUMA_FOURCC('W', 'S', 'T', 'A')},
}};

// Two unknown kinds share the last tag, and LoadWindPositions reads that tag back as the table's
// last kind.
FourCC positionTag(FourCC kind) {
  for (const auto &[k, tag] : kPositionTags) {
    if (k == kind) return tag;
  }
  return kPositionTags.back()[1];
}

// Four 2-byte fields and two 1-byte fields, matching "S4C2".
constexpr auto kLocSizes = sizesFromOffsets<6>(
    {offsetof(WindowLoc, left), offsetof(WindowLoc, top), offsetof(WindowLoc, width), offsetof(WindowLoc, height),
     offsetof(WindowLoc, visible), offsetof(WindowLoc, filler)},
    sizeof(WindowLoc));
constexpr const char *kLocType = "S4C2";
constexpr const char *kLocNames = "left,top,width,height,visible,filler";

// Reads into a local record, so *loc changes only on success.
OSErr readLoc(Handle stream, FourCC tag, WindowLoc *loc) {
  WindowLoc read{};
  const OSErr error = sectionFailed(tag, ReadStructBounded(stream, tag, kLocType, kLocSizes.data(), &read, sizeof read));
  if (error == noErr) *loc = read;
  return error;
}

}  // namespace

extern "C" {

// An unknown kind or a missing window writes nothing and is not an error. The buffer starts
// zeroed, so bytes the window leaves unfilled are saved as zero.
OSErr SavePref(Handle stream, FourCC windowKind, int32_t) {
  const PrefKind *kind = prefKind(windowKind);
  const WindowRef window = GetFirstWind(windowKind);
  if (!kind || window == 0) return noErr;
  std::array<char, kProjPrefBytes> record{};
  SendWindowMessage(window, kPreferenceRecordMessage, reinterpret_cast<intptr_t>(record.data()), kind->bytes, 0, 0);
  return writeRecord(stream, kind->record, record.data());
}

OSErr LoadPref(Handle stream, FourCC windowKind, int32_t, void *record) {
  const PrefKind *kind = prefKind(windowKind);
  if (!kind || !record) return paramErr;
  // A missing section leaves the record untouched and is not an error.
  if (!SearchType(stream, kind->record.tag)) return noErr;
  return sectionFailed(kind->record.tag, readRecord(stream, kind->record, record, kind->bytes));
}

// Nothing is written for a kind with no open window.
OSErr SaveWindowLoc(Handle stream, FourCC windowKind) {
  const WindowRef window = GetFirstWind(windowKind);
  if (window == 0) return noErr;
  const platform::Rect bounds = platform::windowBounds(window);
  const platform::Insets frame = platform::frameInsets(window);
  WindowLoc loc{};
  // The client area is saved: with bounds.left 100 and a left frame of 8, loc.left is 108; a width
  // of 800 with frames of 8 and 8 gives 784.
  loc.left = static_cast<int16_t>(bounds.left + frame.left);
  loc.top = static_cast<int16_t>(bounds.top + frame.top);
  loc.width = static_cast<int16_t>(bounds.width() - frame.left - frame.right);
  loc.height = static_cast<int16_t>(bounds.height() - frame.top - frame.bottom);
  // Minimised takes precedence over visible.
  loc.visible = platform::isMinimized(window) ? kMinimised : platform::isVisible(window) ? 1 : 0;
  return WriteStruct(stream, positionTag(windowKind), kLocType, kLocNames, kLocSizes.data(), &loc);
}

OSErr LoadWindowLoc(Handle stream, FourCC windowKind, WindowLoc *loc) {
  if (!loc) return paramErr;
  const FourCC tag = positionTag(windowKind);
  // Unlike the other loaders, a missing section is reported, as kPackNoSection.
  if (!SearchType(stream, tag)) return kPackNoSection;
  return readLoc(stream, tag, loc);
}

OSErr LoadWindPositions(Handle stream, Handle *positions) {
  if (!positions) return paramErr;
  *positions = nullptr;
  Handle list = NewHandle(0);
  if (!list) return memFullErr;
  for (const auto &[kind, tag] : kPositionTags) {
    // Kinds without a saved position are skipped; the others are appended in table order.
    if (!SearchType(stream, tag)) continue;
    WindowPosition position{kind, {}};
    OSErr error = readLoc(stream, tag, &position.loc);
    if (error == noErr && PtrAndHand(&position, list, sizeof position) != noErr) error = memFullErr;
    if (error != noErr) {
      DisposeHandle(list);
      return error;
    }
  }
  // When no position was found, the result is null rather than an empty block.
  if (GetHandleSize(list) == 0) {
    DisposeHandle(list);
    return noErr;
  }
  *positions = list;
  return noErr;
}

void ApplyWindPositions(Handle positions) {
  const int32_t count = positions ? GetHandleSize(positions) / static_cast<int32_t>(sizeof(WindowPosition)) : 0;
  for (int32_t i = 0; i < count; ++i) {
    WindowPosition position;
    // Copied into a local record, so the loop does not read fields through the block's master
    // pointer.
    std::memcpy(&position, *positions + i * sizeof position, sizeof position);
    const WindowRef window = GetFirstWind(position.kind);
    // Entries with no open window or with a non-positive width or height are skipped.
    if (window == 0 || position.loc.width <= 0 || position.loc.height <= 0) continue;
    const platform::Insets frame = platform::frameInsets(window);
    const WindowLoc &loc = position.loc;
    // This reverses SaveWindowLoc by adding the frame back: loc.left 108 with a left frame of 8
    // puts the outer left edge at 100.
    platform::setWindowBounds(window, {loc.left - frame.left, loc.top - frame.top,
                                       loc.left + loc.width + frame.right, loc.top + loc.height + frame.bottom});
    // kMinimised minimises the window, any other non-zero value shows it, and 0 hides it.
    platform::showWindow(window, loc.visible == kMinimised ? platform::ShowCommand::Minimize
                                 : loc.visible != 0        ? platform::ShowCommand::Show
                                                           : platform::ShowCommand::Hide);
  }
}

}  // extern "C"
