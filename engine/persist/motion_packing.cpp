// Motion settings as text in a memory Handle: a "MOT5" header section and
// one "MOPT" section per point, with the records and descriptor texts of
// lumacore/motion.h.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/persist/record_descriptor.hpp"
#include "lumacore/memory.h"
#include "lumacore/motion.h"

namespace {

using luma::persist::RecordDescriptor;
using luma::persist::sizesFromOffsets;

constexpr auto kHeaderSizes = sizesFromOffsets<5>(
    {offsetof(MotionHeader, colr), offsetof(MotionHeader, smooth), offsetof(MotionHeader, fillA),
     offsetof(MotionHeader, smoothMethod), offsetof(MotionHeader, count)},
    sizeof(MotionHeader));
constexpr auto kPointSizes = sizesFromOffsets<13>(
    {offsetof(MotionPoint, spot), offsetof(MotionPoint, hasfrac), offsetof(MotionPoint, zoom),
     offsetof(MotionPoint, motionMethod), offsetof(MotionPoint, time), offsetof(MotionPoint, delay),
     offsetof(MotionPoint, rot), offsetof(MotionPoint, fracH), offsetof(MotionPoint, fracV),
     offsetof(MotionPoint, spotfrac), offsetof(MotionPoint, ratio), offsetof(MotionPoint, code),
     offsetof(MotionPoint, dest)},
    sizeof(MotionPoint));

constexpr RecordDescriptor kHeader{kMotionHeaderTag, LUMA_MOTION_HEADER_TYPES, LUMA_MOTION_HEADER_NAMES,
                                   kHeaderSizes.data()};
constexpr RecordDescriptor kPoint{kMotionPointTag, LUMA_MOTION_POINT_TYPES, LUMA_MOTION_POINT_NAMES,
                                  kPointSizes.data()};

constexpr int32_t kHeaderBytes = sizeof(MotionHeader);
constexpr int32_t kPointBytes = sizeof(MotionPoint);
// The shortest text of a point: its header line alone.
constexpr int64_t kMinPointText = 8;

// Points that both the count and the Handle's size hold.
int32_t pointsHeld(Handle record) {
  MotionHeader header;
  std::memcpy(&header, *record, sizeof header);
  const int32_t room = (GetHandleSize(record) - kHeaderBytes) / kPointBytes;
  return std::clamp<int32_t>(header.count, 0, room);
}

OSErr saveMotion(Handle packed, Handle record) {
  ProjBufSpec spec{kProjBufMemory, kProjBufSize, kProjBufWrite, 0, packed};
  Handle stream = CreateProjBufHand(&spec);
  if (!stream) return memFullErr;
  OSErr error = luma::persist::writeRecord(stream, kHeader, *record);
  const int32_t points = pointsHeld(record);
  for (int32_t i = 0; i < points && error == noErr; ++i) {
    error = luma::persist::writeRecord(stream, kPoint, *record + kHeaderBytes + i * kPointBytes);
  }
  const OSErr closed = CloseProjBufHand(stream);
  return error != noErr ? error : closed;
}

OSErr loadMotion(Handle packed, Handle record) {
  ProjBufSpec spec{kProjBufMemory, kProjBufSize, kProjBufRead, 0, packed};
  Handle stream = CreateProjBufHand(&spec);
  if (!stream) return memFullErr;
  MotionHeader header{};
  OSErr error = luma::persist::readRecord(stream, kHeader, &header, kHeaderBytes);
  if (error == kPackNoSection) error = -1;
  // Every point needs at least a header line in the data that remains.
  if (error == noErr && (header.count < 0 || header.count * kMinPointText > GetHandleSize(packed))) {
    error = kPackShortSection;
  }
  if (error == noErr && SetHandleSize(record, kHeaderBytes + header.count * kPointBytes) != 0) error = memFullErr;
  if (error == noErr) {
    std::memset(*record, 0, static_cast<size_t>(GetHandleSize(record)));
    std::memcpy(*record, &header, sizeof header);
  }
  for (int32_t i = 0; i < header.count && error == noErr; ++i) {
    error = luma::persist::readRecord(stream, kPoint, *record + kHeaderBytes + i * kPointBytes, kPointBytes);
    if (error == kPackNoSection) error = kPackShortSection;
  }
  CloseProjBufHand(stream);
  return error;
}

}  // namespace

extern "C" {

OSErr CodeXPMotionRecord(Handle packed, Handle record, Boolean save) {
  if (!packed || !record) return -1;
  if (save) {
    if (GetHandleSize(record) < kHeaderBytes) return -1;
    return saveMotion(packed, record);
  }
  if (GetHandleSize(packed) == 0) return -1;
  return loadMotion(packed, record);
}

}  // extern "C"
