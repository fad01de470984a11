// The get-video context (lumacore/render_contexts.h) a transition or filter
// record carries, read from its handle and made.
#pragma once

#include <cstring>

#include "lumacore/memory.h"
#include "lumacore/render_contexts.h"

namespace luma::video {

// The context the handle holds; null for a null handle or one too short.
inline const GetVideoContext *videoContextOf(Handle context) {
  if (context == nullptr || *context == nullptr || GetHandleSize(context) < static_cast<int32_t>(sizeof(GetVideoContext)))
    return nullptr;
  return reinterpret_cast<const GetVideoContext *>(*context);
}

// A new context handle holding these fields; null without memory.
inline Handle newVideoContext(const GetVideoContext &fields) {
  Handle context = NewHandleClear(sizeof(GetVideoContext));
  if (context != nullptr) std::memcpy(*context, &fields, sizeof fields);
  return context;
}

}  // namespace luma::video
