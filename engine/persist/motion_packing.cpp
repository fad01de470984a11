// Motion settings as text: a "MOT5" header section and one "MOPT" section
// per point, in a memory Handle (CodeXPMotionRecord) or in a project.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/persist/motion_sections.hpp"
#include "engine/persist/proj_stream.hpp"
#include "engine/persist/record_descriptor.hpp"
#include "engine/persist/sections.hpp"
#include "lumacore/memory.h"
#include "lumacore/motion.h"

namespace luma::persist {

namespace {

// Byte width of each of the five header fields. Each width is the gap from that field's offset to
// the next one, and the last runs to sizeof(MotionHeader), so any padding is counted with the
// field before it.
constexpr auto kHeaderSizes = sizesFromOffsets<5>(
    {offsetof(MotionHeader, colr), offsetof(MotionHeader, smooth), offsetof(MotionHeader, fillA),
     offsetof(MotionHeader, smoothMethod), offsetof(MotionHeader, count)},
    sizeof(MotionHeader));
// Widths of the thirteen point fields, found the same way. The last field, dest, reaches to
// sizeof(MotionPoint).
constexpr auto kPointSizes = sizesFromOffsets<13>(
    {offsetof(MotionPoint, spot), offsetof(MotionPoint, hasfrac), offsetof(MotionPoint, zoom),
     offsetof(MotionPoint, motionMethod), offsetof(MotionPoint, time), offsetof(MotionPoint, delay),
     offsetof(MotionPoint, rot), offsetof(MotionPoint, fracH), offsetof(MotionPoint, fracV),
     offsetof(MotionPoint, spotfrac), offsetof(MotionPoint, ratio), offsetof(MotionPoint, code),
     offsetof(MotionPoint, dest)},
    sizeof(MotionPoint));

// Ties the "MOT5" tag to the header's type string, field names and widths. writeRecord and
// readRecord use this to turn one header to and from text.
constexpr RecordDescriptor kHeader{kMotionHeaderTag, LUMA_MOTION_HEADER_TYPES, LUMA_MOTION_HEADER_NAMES,
                                   kHeaderSizes.data()};
// The same for each "MOPT" point section.
constexpr RecordDescriptor kPoint{kMotionPointTag, LUMA_MOTION_POINT_TYPES, LUMA_MOTION_POINT_NAMES,
                                  kPointSizes.data()};

// The shortest text of a point: its header line alone.
constexpr int64_t kMinPointText = 8;

// Points that both the count and the Handle's size hold.
int32_t pointsHeld(Handle settings) {
  // memcpy copies the header out of the Handle, so *settings need not be aligned for a
  // MotionHeader. The caller must have checked that the Handle holds at least kMotionHeaderBytes.
  MotionHeader header;
  std::memcpy(&header, *settings, sizeof header);
  // Counts only whole points after the header. With 12 header bytes and 46 per point, a 112-byte
  // Handle gives (112 - 12) / 46 = 2.
  const int32_t room = (GetHandleSize(settings) - kMotionHeaderBytes) / kMotionPointBytes;
  // Caps the count by that room and floors it at 0. A count of 5 in that Handle gives 2, and a
  // count of -3 gives 0.
  return std::clamp<int32_t>(header.count, 0, room);
}

// Tells whether the next section header carries this tag. If it does not, or there is no header,
// the read position goes back to where it was, so the caller's next read starts there.
bool nextIs(ProjStream &in, FourCC tag) {
  FourCC next = 0;
  const int64_t at = in.tell();
  const bool found = findHeader(in, std::nullopt, &next) && next == tag;
  if (!found) in.seek(at);
  return found;
}

}  // namespace

OSErr writeMotion(Handle stream, Handle settings) {
  // The Handle must be non-null and hold the whole header; otherwise paramErr, and nothing is
  // written.
  if (!settings || GetHandleSize(settings) < kMotionHeaderBytes) return paramErr;
  MotionHeader header;
  std::memcpy(&header, *settings, sizeof header);
  const int32_t points = pointsHeld(settings);
  // The stored count is the number of points actually written, so a reader finds exactly that many
  // "MOPT" sections. It fits an int16_t because it never exceeds the original count.
  header.count = static_cast<int16_t>(points);
  OSErr error = writeRecord(stream, kHeader, &header);
  // Stops at the first failed write and returns that error. Sections written before it stay in the
  // stream.
  for (int32_t i = 0; i < points && error == noErr; ++i) {
    MotionPoint point;
    std::memcpy(&point, *settings + kMotionHeaderBytes + i * kMotionPointBytes, sizeof point);
    error = writeRecord(stream, kPoint, &point);
  }
  return error;
}

OSErr readMotion(Handle stream, Handle *settings) {
  *settings = nullptr;
  // The stream must be open for reading; a write stream or a non-stream Handle gives paramErr.
  auto in = streamFor(stream, kProjBufRead);
  if (!in) return paramErr;
  // If no "MOT5" header is next, nothing is consumed and -1 is returned.
  if (!nextIs(*in, kMotionHeaderTag)) return -1;
  MotionHeader header{};
  OSErr error = readRecord(stream, kHeader, &header, kMotionHeaderBytes);
  // Every point needs at least a header line in the data that remains.
  if (error == noErr && (header.count < 0 || header.count * kMinPointText > in->remaining())) {
    // Refuses the count before anything is allocated. For example, a count of 1000 needs at least
    // 8000 bytes left after the header.
    error = kPackShortSection;
  }
  if (error != noErr) return error;
  // The Handle starts zero-filled. A count of 0 gives a Handle that holds the header alone.
  Handle made = NewHandleClear(kMotionHeaderBytes + header.count * kMotionPointBytes);
  if (!made) return memFullErr;
  std::memcpy(*made, &header, sizeof header);
  for (int32_t i = 0; i < header.count && error == noErr; ++i) {
    MotionPoint point{};
    // A point whose section is absent, or is not a "MOPT", counts as a short section.
    error = nextIs(*in, kMotionPointTag) ? readRecord(stream, kPoint, &point, kMotionPointBytes)
                                         : OSErr{kPackShortSection};
    if (error == noErr) std::memcpy(*made + kMotionHeaderBytes + i * kMotionPointBytes, &point, sizeof point);
  }
  // More points than the count says: the count is damaged (a short keeps
  // only its low bits of a larger number).
  if (error == noErr && nextIs(*in, kMotionPointTag)) error = kPackShortSection;
  // On every failure the new Handle is freed and *settings stays null.
  if (error != noErr) {
    DisposeHandle(made);
    return error;
  }
  *settings = made;
  return noErr;
}

}  // namespace luma::persist

namespace {

OSErr saveMotion(Handle packed, Handle record) {
  // A write stream over the packed Handle in memory, with the default buffer size.
  ProjBufSpec spec{kProjBufMemory, kProjBufSize, kProjBufWrite, 0, packed};
  Handle stream = CreateProjBufHand(&spec);
  if (!stream) return memFullErr;
  const OSErr error = luma::persist::writeMotion(stream, record);
  const OSErr closed = CloseProjBufHand(stream);
  // An error from writing is returned ahead of the close status; the close status is returned only
  // when writing succeeded.
  return error != noErr ? error : closed;
}

// Reads the packed text into a temporary Handle, then copies it over the record.
OSErr loadMotion(Handle packed, Handle record) {
  ProjBufSpec spec{kProjBufMemory, kProjBufSize, kProjBufRead, 0, packed};
  Handle stream = CreateProjBufHand(&spec);
  if (!stream) return memFullErr;
  Handle read = nullptr;
  OSErr error = luma::persist::readMotion(stream, &read);
  if (error == noErr) {
    const int32_t bytes = GetHandleSize(read);
    // The record is resized to exactly the size that was read. If the resize fails the result is
    // memFullErr and nothing is copied.
    if (SetHandleSize(record, bytes) != 0) {
      error = memFullErr;
    } else {
      std::memcpy(*record, *read, static_cast<size_t>(bytes));
    }
    // The temporary Handle is freed on both paths.
    DisposeHandle(read);
  }
  // The status of closing a read stream is not returned.
  CloseProjBufHand(stream);
  return error;
}

}  // namespace

extern "C" {

OSErr CodeXPMotionRecord(Handle packed, Handle record, Boolean save) {
  // Both Handles must be non-null, or -1 is returned.
  if (!packed || !record) return -1;
  if (save) {
    // Saving needs a record that holds at least the motion header.
    if (GetHandleSize(record) < kMotionHeaderBytes) return -1;
    return saveMotion(packed, record);
  }
  // Loading from an empty packed Handle gives -1 without opening a stream.
  if (GetHandleSize(packed) == 0) return -1;
  return loadMotion(packed, record);
}

}  // extern "C"
