// EffectFrame: one output frame, step by step.
#include <algorithm>
#include <array>

#include "engine/video/ppix_fields.hpp"
#include "engine/video/ppix_header.hpp"
#include "engine/video/render_filters.hpp"
#include "engine/video/render_instances.hpp"
#include "engine/video/render_lines.hpp"
#include "engine/video/render_tracks.hpp"
#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/render_pipeline.h"

namespace luma::render {
namespace {

constexpr uint32_t kIdleFileTicks = 300;  // 5000 ms at 60 ticks a second
constexpr int32_t kFieldBits = kRenderField1 | kRenderField2;

std::array<PPix, 3> all(const Buffers &b) { return {b.source1, b.source2, b.destination}; }

// Writes the bounds straight into each picture's header. EffectFrame saves the destination's
// bounds first and writes them back into all three buffers at the end.
void setBounds(const Buffers &b, const LRect &r) {
  for (PPix pix : all(b)) video::header(pix).bounds = r;
}

// Step 1: instance data of plug-ins that no longer show is released.
struct VisibleClips {
  // Holds at most 64 clips; add ignores null items and any item past the 64th.
  std::array<int32_t, 64> clips{};
  int32_t count = 0;
  void add(const TrackItem *item) {
    if (item != nullptr && count < static_cast<int32_t>(clips.size())) clips[static_cast<size_t>(count++)] = item->clipID;
  }
};
// True when the clip is not among those collected, which marks its filter instances for cleanup.
bool notVisible(int32_t clip, const void *data) {
  const auto &v = *static_cast<const VisibleClips *>(data);
  return std::find(v.clips.begin(), v.clips.begin() + v.count, clip) == v.clips.begin() + v.count;
}
// Collects the clips of items a and b and of each superimpose track's item at `time`. Filter
// instances of other clips are released. Transition instances are all released except the current
// transition's, and every one of them when the frame has no transition.
void dropStaleInstances(const FrameItems &items, int32_t time, Handle timeline) {
  VisibleClips visible;
  visible.add(items.a);
  visible.add(items.b);
  const int32_t tracks = timeline != nullptr ? CountTypeTracks(kTrackSuperimpose, timeline) : 0;
  for (int32_t i = 0; i < tracks; ++i) {
    TrackSegQuery query{kTrackSuperimpose, i, time, nullptr, timeline};
    GetTrackSegPtr(&query);
    visible.add(query.item);
  }
  // A frame with more visible clips than the list holds keeps every filter.
  if (visible.count < static_cast<int32_t>(visible.clips.size())) releaseFilterInstances(notVisible, &visible);
  releaseTransitionInstances(items.transition != nullptr ? items.transition->clipID : 0);
}

// Step 3: a frame hook that made the frame itself.
bool hookMadeFrame(intptr_t slot, const EffectFrameParams &p) {
  const auto hook = reinterpret_cast<FrameHookProc>(GetAGlobal(static_cast<int16_t>(slot)));
  return hook != nullptr &&
         (hook(p.context, p.mask, p.time, p.timeBase, &p.rect, p.renderFlags, p.options, p.timeline) & 0xFFFF) != 0;
}

// Steps 8 to 10 for the frame or one field.
void renderBody(const FrameJob &job, const FrameItems &items) {
  if (items.transition != nullptr) {
    renderTransition(job, items);
  } else {
    renderSingle(job, items);
  }
  // Superimpose tracks are drawn only when there is a mask and at least one superimposed item.
  if (job.mask != nullptr && items.superimposeCount > 0) renderSuperimposes(job);
}

// The job is taken by value, so the field and flags set for each pass stay local. The bounds are
// the top half of the rectangle, and the left half as well for half width: rows 0..480 give
// 0..240. Pass 2 flips both field bits, so a job with only field 1 set renders its second pass
// with only field 2 set.
void renderFields(FrameJob job, const FrameItems &items, const LRect &rect) {
  const Buffers &b = job.buffers;
  const int32_t dominance = (job.renderFlags & kRenderField1) != 0 ? 1 : 2;
  for (PPix pix : all(b)) video::ppixSetupFields(pix, dominance);
  LRect field = rect;
  field.bottom = rect.top + (rect.bottom - rect.top) / 2;
  if (job.renderFlags & kRenderHalfWidth) field.right = rect.left + (rect.right - rect.left) / 2;
  setBounds(b, field);
  const int32_t flags = job.renderFlags;
  for (int32_t f = 1; f <= 2; ++f) {
    for (PPix pix : all(b)) video::ppixSelectField(pix, f - 1);
    job.field = f;
    job.renderFlags = f == 1 ? flags : flags ^ kFieldBits;
    renderBody(job, items);
  }
  for (PPix pix : all(b)) video::ppixCleanupFields(pix);
}

// Step 11: a half-size picture made full size again.
void restoreSize(const Buffers &b, const LRect &rect, int32_t flags, bool fields) {
  setBounds(b, rect);
  const video::PixView view = video::pixView(b.destination);
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (flags & kRenderHalfWidth) widenLines(view, width / 2);
  if ((flags & kRenderHalfHeight) && !fields) doubleLines(view, height / 2);
}

// The output rectangle within the buffers.
bool outputRect(const Buffers &b, const LRect &asked, LRect &out) {
  LRect bounds{};
  ppixGetBounds(b.destination, &bounds);
  out.left = std::max(asked.left, bounds.left);
  out.top = std::max(asked.top, bounds.top);
  out.right = std::min(asked.right, bounds.right);
  out.bottom = std::min(asked.bottom, bounds.bottom);
  return out.right > out.left && out.bottom > out.top;
}

}  // namespace
}  // namespace luma::render

using namespace luma::render;

// Returns 0 on every path, whether it drew, skipped or handed the frame to a hook.
extern "C" uint8_t EffectFrame(const EffectFrameParams *params) {
  if (params == nullptr || params->timeBase == nullptr) return 0;
  const EffectFrameParams p = *params;
  const Buffers buffers = buffersOf(p.context);
  if (buffers.source1 == nullptr || buffers.source2 == nullptr || buffers.destination == nullptr) return 0;
  LRect saved{};
  ppixGetBounds(buffers.destination, &saved);
  LRect rect{};
  if (!outputRect(buffers, p.rect, rect)) return 0;

  // TimeInfo converts the time into the timeline's base.
  FrameItems items{};
  int32_t time = p.time;
  TDB base{};
  // Uses main video track 0's time base, or the caller's when that one lacks a positive scale and
  // samp. TimeInfo still converts with the caller's base.
  GetIndTrackTDB(kTrackMainVideo, 0, p.timeline, &base);
  if (base.scale <= 0 || base.samp <= 0) base = *p.timeBase;
  TimeInfo(&time, p.renderFlags, p.timeBase, &items, p.timeline);

  dropStaleInstances(items, time, p.timeline);                                  // 1
  // 2: without a real-time play library (slot 382 stays 0) no module takes
  // the frame over.
  if (hookMadeFrame(kSlotFrameHook1, p) || hookMadeFrame(kSlotFrameHook2, p)) return 0;  // 3
  const auto aspect = static_cast<uint32_t>(GetAGlobal(kSlotOutputPixelAspect));       // 4
  for (PPix pix : all(buffers)) ppixSetPixelAspectRatio(pix, aspect);

  FrameJob job;
  job.context = p.context;
  job.buffers = buffers;
  job.mask = p.mask;
  job.time = time;
  job.timeBase = &base;
  job.renderFlags = p.renderFlags;
  job.options = p.options;
  job.timeline = p.timeline;
  // Either field bit selects two field passes; otherwise one pass runs at full or half size.
  const bool fields = (p.renderFlags & kFieldBits) != 0;
  if (fields) {                                                                 // 5
    renderFields(job, items, rect);
  } else {
    LRect half = rect;                                                          // 6
    if (p.renderFlags & kRenderHalfWidth) half.right = rect.left + (rect.right - rect.left) / 2;
    if (p.renderFlags & kRenderHalfHeight) half.bottom = rect.top + (rect.bottom - rect.top) / 2;
    setBounds(buffers, half);
    renderBody(job, items);                                                     // 7-10
  }
  restoreSize(buffers, rect, p.renderFlags, fields);                            // 11
  // The destination's saved bounds are written back into all three buffers.
  setBounds(buffers, saved);
  CloseUp(kIdleFileTicks);                                                      // 12
  return 0;
}
