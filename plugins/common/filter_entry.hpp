// The entry of a video filter ("xFilter") dispatched by selector to the
// methods of one object. A plug-in derives from VideoFilter, overrides what
// it answers and exports
//
//   extern "C" LUMA_API int16_t xFilter(int16_t selector, Handle record) {
//     static MyFilter filter;
//     return plugins::dispatchFilter(filter, selector, record);
//   }
//
// By default setup accepts the parameters the record holds, the silent setup
// is not done (so the host asks for the dialog), cleanup frees the sequence
// data, and the pixel aspect question is answered "no opinion"; any other
// selector gives kUnknownSelector. The record is the version-3 one.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "common/record_entry.hpp"
#include "lumacore/parameter_specs.h"
#include "lumacore/video_filters.h"

namespace plugins {

class VideoFilter {
 public:
  virtual ~VideoFilter() = default;
  // Draws the destination from the source with the record's parameters.
  virtual int16_t render(VideoFilterRecord &record) = 0;
  virtual int16_t setup(VideoFilterRecord &) { return 0; }
  // kFilterSetupDone with the parameters set completes a first setup.
  virtual int16_t silentSetup(VideoFilterRecord &) { return 0; }
  virtual int16_t cleanup(VideoFilterRecord &record);
  virtual int16_t pixelAspect(VideoFilterRecord &) { return 0; }
};

int16_t dispatchFilter(VideoFilter &filter, int16_t selector, Handle record) noexcept;

// A filter's parameter block held as the plain record Block (little-endian
// fields, no padding) in a handle.

// The block a handle holds: its first sizeof(Block) bytes; nullopt for none,
// a shorter handle, or a CompSpec (which is keyframes, not a block).
template <class Block>
std::optional<Block> blockIn(Handle h) {
  if (h == nullptr || *h == nullptr || GetHandleSize(h) < static_cast<int32_t>(sizeof(Block)) || IsVariable(h))
    return std::nullopt;
  Block block;
  std::memcpy(&block, *h, sizeof block);
  return block;
}

// The record's parameters made to hold a block: kept when they hold one or
// are keyframes, else replaced (the old handle disposed) by a new handle
// with `defaults`. 0, or -108 without memory.
template <class Block>
int16_t ensureBlock(VideoFilterRecord &record, const Block &defaults) {
  const Handle current = record.parameters;
  if (blockIn<Block>(current) || IsVariable(current)) return 0;
  Handle made = NewHandle(static_cast<int32_t>(sizeof(Block)));
  if (made == nullptr) return memFullErr;
  std::memcpy(*made, &defaults, sizeof defaults);
  DisposeHandle(current);
  record.parameters = made;
  return 0;
}

}  // namespace plugins
