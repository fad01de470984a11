// The get-video context (lumacore/render_contexts.h) a transition or filter
// record carries, read from its handle.
#pragma once

#include "lumacore/memory.h"
#include "lumacore/render_contexts.h"

namespace luma::video {

// The context the handle holds; null for a null handle or one too short.
inline const GetVideoContext *videoContextOf(Handle context) {
  if (context == nullptr || *context == nullptr || GetHandleSize(context) < static_cast<int32_t>(sizeof(GetVideoContext)))
    return nullptr;
  return reinterpret_cast<const GetVideoContext *>(*context);
}

}  // namespace luma::video
