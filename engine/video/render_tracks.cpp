/*
 * Draws one frame's tracks into the context's working buffers: a transition between the A and B
 * tracks or a single A item, then each superimposed track keyed onto the destination. Every item
 * goes through fieldJob, which keeps itemJob's result but replaces the motion time and length with
 * field-aware ones, so a field render sees doubled times. renderTransition fills the record behind
 * the context handle, runs the effect, then takes back the instance data and clears the borrowed
 * pointers before disposing the get-video handle. renderSuperimposes overwrites source1 and
 * source2 for each track.
 */
#include "engine/video/render_tracks.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/video/pix_owner.hpp"
#include "engine/video/ppix_fields.hpp"
#include "engine/video/render_instances.hpp"
#include "engine/video/render_locate.hpp"
#include "lumacore/clips.h"
#include "lumacore/keys.h"
#include "lumacore/media_files.h"
#include "lumacore/transitions.h"

namespace luma::render {
namespace {

constexpr uint32_t kSquare = 0x00010001;
constexpr uint32_t kTransparent = 0;

// A missing base, or a samp that is not positive, gives 1, so the second field is still offset.
int32_t frameLength(const TDB *base) { return base != nullptr && base->samp > 0 ? base->samp : 1; }

// Local time and length of an item on the timeline, doubled for a field,
// the second field one frame length later.
struct Span {
  int64_t part;
  int64_t total;
};
// Example: frame time 130 and an item from 100 to 160 give 30 of 60 for field 0, 60 of 120 for
// field 1, and 60 + samp of 120 for field 2.
Span fieldSpan(const FrameJob &frame, const TrackItem &item) {
  Span s{int64_t{frame.time} - item.start, int64_t{item.end} - item.start};
  if (frame.field == 0) return s;
  return {2 * s.part + (frame.field == 2 ? frameLength(frame.timeBase) : 0), 2 * s.total};
}

// The record's fields are 32-bit, so doubled spans saturate instead of wrapping.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A copy of an item with its key switched off.
struct UnkeyedItem {
  // The item is copied raw into an 8-aligned buffer, and only the copy's keyType is cleared; the
  // original is left as it was.
  explicit UnkeyedItem(const TrackItem &item) {
    std::memcpy(bytes.data(), &item, sizeof(TrackItem));
    get()->keyType = kKeyNone;
  }
  TrackItem *get() { return reinterpret_cast<TrackItem *>(bytes.data()); }
  alignas(8) std::array<uint8_t, sizeof(TrackItem)> bytes{};
};

// The transition's picture of a track: the item, or transparent square
// pixels for a track without one.
void trackPicture(const FrameJob &frame, const TrackItem *item, PPix into) {
  if (item != nullptr) {
    // The destination buffer is the scratch picture here, so anything drawn there earlier is lost.
    renderItem(fieldJob(frame, item, frame.renderFlags), into, frame.buffers.destination);
    return;
  }
  // A track with no item gives the transition a transparent picture marked with square pixel
  // aspect.
  ppixFillRectTransparent(into, nullptr, kTransparent);
  ppixSetPixelAspectRatio(into, kSquare);
}

// The get-video context the transition's record carries while it runs.
Handle videoContext(const FrameJob &frame, const TrackItem &transition) {
  Handle h = NewHandleClear(sizeof(GetVideoContext));
  // On allocation failure this returns null, and the record then carries a null context.
  if (h == nullptr) return nullptr;
  GetVideoContext &c = *reinterpret_cast<GetVideoContext *>(*h);
  c.startTime = transition.start;
  c.timeBase = frame.timeBase;
  c.clip = transition.clipID;
  c.renderFlags = static_cast<int16_t>(frame.renderFlags);
  c.timeline = frame.timeline;
  c.itemStart = transition.start;
  return h;
}

bool sourceIsDeep(const TrackItem &item) {
  FileInfoRec info{};
  // A file whose information can't be read counts as not 32-bit.
  return GetFileInfo(ClipFile(item.clipID), &info) && info.depth == 32;
}

}  // namespace

ItemJob fieldJob(const FrameJob &frame, const TrackItem *item, int32_t renderFlags) {
  ItemJob job = itemJob(item, frame.time, frame.timeBase, renderFlags, frame.options);
  const Span span = fieldSpan(frame, *item);
  job.motionTime = span.part;
  job.motionDuration = span.total;
  return job;
}

void renderTransition(const FrameJob &frame, const FrameItems &items) {
  const TrackItem &t = *items.transition;
  // If TransitionSourceOfTrack returns 1 for track 0, A is drawn into source1 and B into source2.
  // Any other result swaps them.
  const bool aFirst = TransitionSourceOfTrack(t.transTrackOrder, t.transReverse, 0) == 1;
  PPix forA = aFirst ? frame.buffers.source1 : frame.buffers.source2;
  PPix forB = aFirst ? frame.buffers.source2 : frame.buffers.source1;
  trackPicture(frame, items.a, forA);
  trackPicture(frame, items.b, forB);

  const Span span = fieldSpan(frame, t);
  const Handle settings = luma::loadField32<Handle>(&t, offsetof(TrackItem, transSettings));
  Handle video = videoContext(frame, t);
  {
    TransitionRecord &r = *reinterpret_cast<TransitionRecord *>(*frame.context);
    r.part = clamp32(span.part);
    r.total = clamp32(span.total);
    r.drawingIcon = 0;
    r.edges = t.transSelected;
    r.reverse = t.transReverse;
    r.trackOrder = t.transTrackOrder;
    r.settings = settings;
    r.renderFlags = static_cast<int16_t>(frame.renderFlags);
    r.timeBase = frame.timeBase;
    r.requestCode = 0;
    r.videoContext = video;
    r.getVideo = TransitionGetVideo;
    // Instance data is lent only while a sequence is open; otherwise the effect starts without
    // any.
    r.sequenceData = sequenceOpen() ? transitionInstance(t.clipID) : nullptr;
  }
  const auto *itemSettings =
      reinterpret_cast<const TransitionItemSettings *>(reinterpret_cast<const uint8_t *>(&t) + offsetof(TrackItem, transTrackOrder));
  EffectCore(ClipFile(t.clipID), frame.context, frame.mask, itemSettings);
  // The record is fetched again from the handle after EffectCore rather than reused from before
  // the call.
  TransitionRecord &r = *reinterpret_cast<TransitionRecord *>(*frame.context);
  const Handle data = r.sequenceData;
  // The effect's data is taken out and the borrowed pointers cleared before the get-video handle
  // is disposed, so the record points at nothing freed.
  r.sequenceData = nullptr;
  r.videoContext = nullptr;
  r.getVideo = nullptr;
  DisposeHandle(video);
  // An open sequence keeps the data for the next frame; otherwise it is released at once.
  if (sequenceOpen()) {
    keepTransitionInstance(t.clipID, data);
  } else {
    releaseTransitionData(t.clipID, data);
  }
}

void renderSingle(const FrameJob &frame, const FrameItems &items) {
  // With no A item the destination is cleared to transparent. Otherwise A is drawn straight into
  // it, with source1 as scratch.
  if (items.a == nullptr) {
    ppixFillRectTransparent(frame.buffers.destination, nullptr, kTransparent);
    return;
  }
  renderItem(fieldJob(frame, items.a, frame.renderFlags), frame.buffers.destination, frame.buffers.source1);
}

void renderSuperimposes(const FrameJob &frame) {
  const Buffers &b = frame.buffers;
  // Made the first time a track matte needs it, matched to source2's fields, and freed when the
  // function returns.
  video::PixOwner matteScratch;  // for track mattes, made once in the frame
  const int32_t tracks = CountTypeTracks(kTrackSuperimpose, frame.timeline);
  for (int32_t i = 0; i < tracks; ++i) {
    const TrackItem *item = itemAt(kTrackSuperimpose, i, frame.time, frame.timeline);
    if (item == nullptr) continue;
    const int32_t opacity = superimposeOpacity(*item, frame.time);
    if (opacity == 0) continue;
    int32_t flags = frame.renderFlags;
    // A 32-bit source file switches only the depth bits of this item's flags to 32; its matte is
    // still rendered with the frame's flags.
    if (sourceIsDeep(*item)) flags = (flags & ~kRenderDepthMask) | kRenderDepth32;
    renderItem(fieldJob(frame, item, flags), b.source1, b.source2);
    const TrackItem *key = item;
    UnkeyedItem unkeyed(*item);
    PPix matte = nullptr;
    if (item->keyType == kKeyTrackMatte) {
      const TrackItem *matteItem = itemAt(kTrackSuperimpose, i + 1, frame.time, frame.timeline);
      ++i;  // the matte's track is used up
      if (matteItem == nullptr) {
        key = unkeyed.get();  // no matte at this time: no key, nothing stale drawn
      } else {
        if (matteScratch == nullptr) matteScratch.reset(video::ppixNewFieldMatch(b.source2));
        if (matteScratch == nullptr) {
          key = unkeyed.get();  // no memory for the matte: the key counts as none
        } else {
          const ItemJob matteJob = fieldJob(frame, matteItem, frame.renderFlags);
          // With a nonzero keyParams[3], the matte is drawn into the scratch picture and
          // image-keyed at its own opacity onto a zero-filled source2. Otherwise it is drawn
          // straight into source2.
          const bool maskOnly = matteItem->keyParams[3] != 0;
          if (maskOnly) {
            renderItem(matteJob, matteScratch.get(), b.source2);
            ppixFillRect(b.source2, nullptr, 0);
            DoImageKey(matteScratch.get(), b.source2, nullptr, nullptr, superimposeOpacity(*matteItem, frame.time),
                       matteItem);
          } else {
            renderItem(matteJob, b.source2, matteScratch.get());
          }
          matte = b.source2;
        }
      }
    }
    // Tracks are keyed onto the destination in index order, so higher tracks cover lower ones.
    // matte stays null unless a track matte was drawn.
    DoImageKey(b.source1, b.destination, matte, frame.mask, opacity, key);
  }
}

}  // namespace luma::render
