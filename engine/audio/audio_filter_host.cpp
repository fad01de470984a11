/*
 * Runs a clip's chain of audio filters over one block of sound, and tracks the filters that carry
 * state from block to block. runAudioFilters walks the filter list. For each filter it fills one
 * shared record and calls the plug-in through CallAudioFilter, passing the sound back and forth
 * between the block and a scratch buffer. Keyframed filters get a parameter block for the span's
 * time, which is disposed after the call. Other filters keep their own block: it is written back
 * into the entry and noted in a pending list held in a global slot. flushPendingFilters and
 * FlushPendingAudioFilters later send each noted filter a flush and empty that list.
 */
#include "engine/audio/audio_filter_host.hpp"

#include <algorithm>
#include <span>
#include <cstring>
#include <utility>

#include "engine/plugins/plugin_entry_call.hpp"
#include "lumacore/audio_filters.h"
#include "lumacore/audio_render.h"
#include "lumacore/globals.h"
#include "engine/timeline/track_item_handles.hpp"
#include "engine/timeline/track_items.hpp"
#include "lumacore/parameter_specs.h"
#include "lumacore/tracks.h"

namespace luma::audio {
namespace {

// Returned when the record is unusable or callPluginEntry cannot call the plug-in.
constexpr int16_t kFailed = 1;
// The filter list is an array of FilterEntry records laid end to end in the handle.
constexpr size_t kEntryBytes = sizeof(FilterEntry);

struct EntryView {
  int16_t module = 0;
  Handle instance = nullptr;
  bool enabled = false;
};

// Fields are read by offset from the raw bytes rather than through a cast of the entry. An entry
// counts as enabled only when its shy byte is zero and its module is nonzero.
EntryView entryAt(Handle filters, size_t i) {
  const uint8_t *entry = reinterpret_cast<const uint8_t *>(*filters) + i * kEntryBytes;
  EntryView view;
  std::memcpy(&view.module, entry + offsetof(FilterEntry, fileID), sizeof view.module);
  view.instance = loadField32<Handle>(entry, offsetof(FilterEntry, compSpec));
  view.enabled = entry[offsetof(FilterEntry, shy)] == 0 && view.module != 0;
  return view;
}

// A null or empty handle counts as zero entries. A negative size is treated as zero, and bytes
// beyond the last whole entry are dropped; for example, 2.5 entries' worth counts as 2.
size_t entryCount(Handle filters) {
  if (filters == nullptr || *filters == nullptr) return 0;
  return static_cast<size_t>(std::max(0, GetHandleSize(filters))) / kEntryBytes;
}

// Notes a filter whose own block went through a span, once.
void notePending(int32_t clipID, int16_t module, Handle instance) {
  // The list is created on first need. If that allocation fails, the filter simply goes unnoted.
  auto list = reinterpret_cast<Handle>(GetAGlobal(kSlotStatefulAudioFilters));
  if (list == nullptr) {
    list = ScNewHandle(0);
    if (list == nullptr) return;
    SetAGlobal(kSlotStatefulAudioFilters, reinterpret_cast<intptr_t>(list));
  }
  const auto count = static_cast<size_t>(GetHandleSize(list)) / sizeof(PendingAudioFilter);
  // Entries are matched on the instance handle alone, so an instance that runs over many spans is
  // noted once.
  for (size_t i = 0; i < count; ++i) {
    const uint8_t *at = reinterpret_cast<const uint8_t *>(*list) + i * sizeof(PendingAudioFilter);
    if (loadField32<Handle>(at, offsetof(PendingAudioFilter, instanceData)) == instance) return;
  }
  uint8_t entry[sizeof(PendingAudioFilter)] = {};
  std::memcpy(entry + offsetof(PendingAudioFilter, clipID), &clipID, sizeof clipID);
  std::memcpy(entry + offsetof(PendingAudioFilter, module), &module, sizeof module);
  storeField32(entry, offsetof(PendingAudioFilter, instanceData), instance);
  PtrAndHand(entry, list, sizeof entry);
}

}  // namespace

// Further sound of the clip for a filter that reads around its block.
int16_t fetchClipAudio(const AudioSourceRec *source, int32_t byteOffset, int32_t byteCount, void *buffer) {
  // -50 for a null source, a null buffer or a negative count.
  if (source == nullptr || buffer == nullptr || byteCount < 0) return -50;
  // Bytes per second of the clip. For example, 44100 × 4 = 176,400 for stereo 16-bit at 44100.
  const int64_t secondBytes = int64_t{source->rate} * source->bytesPerFrame;
  if (secondBytes <= 0) return -50;
  const int64_t at = int64_t{source->startByte} + byteOffset;
  // Floor division, so offsets before the start land in the previous second. For example, at = -1
  // with 176,400 gives second -1 and an offset of 176,399 within it.
  const int64_t second = at >= 0 ? at / secondBytes : (at - secondBytes + 1) / secondBytes;
  return GetAudioBlip(source->clip, static_cast<int32_t>(second), static_cast<int32_t>(at - second * secondBytes),
                      byteCount, buffer, source->format, source->rate);
}

void fillFilterRecord(Handle recordHandle, const FilterCall &call) {
  // The record is zeroed first, so any field the call does not supply reaches the plug-in as zero.
  std::memset(*recordHandle, 0, sizeof(AudioFilterRecord));
  auto &record = *reinterpret_cast<AudioFilterRecord *>(*recordHandle);
  record.instanceData = call.instance;
  record.source = call.source;
  record.destination = call.destination;
  record.totalBytes = call.totalBytes;
  record.bufferBytes = call.bufferBytes;
  record.format = call.format;
  record.rate = call.rate;
  record.timeBase = call.timeBase;
  record.requestCode = kAudioFilterRequest;
  // The title is copied only when the call carries an entry; flush calls do not.
  if (call.entry != nullptr) std::memcpy(record.title, call.entry + kFilterTitleOffset, sizeof record.title);
  record.sourceInfo = call.sourceInfo;
  record.fetchAudio = call.fetchAudio;
}

Handle audioFilterRecord() {
  static Handle record = ScNewHandleClear(sizeof(AudioFilterRecord));
  // If the first allocation failed, each later call tries again.
  if (record == nullptr) record = ScNewHandleClear(sizeof(AudioFilterRecord));
  return record;
}

bool hasActiveAudioFilters(Handle filters) {
  for (size_t i = 0, n = entryCount(filters); i < n; ++i) {
    if (entryAt(filters, i).enabled) return true;
  }
  return false;
}

int16_t runAudioFilters(Handle filters, uint8_t *block, uint8_t *scratch, int32_t length, const FilterPass &pass) {
  const Handle recordHandle = audioFilterRecord();
  // The fill byte for silence: 0 for 16-bit samples, 128 for 8-bit.
  const int silence = (pass.flags & kAudio16Bit) != 0 ? 0 : 128;
  if (recordHandle == nullptr) {
    std::memset(block, silence, static_cast<size_t>(length));
    return memFullErr;
  }
  // Bytes per frame. For example, stereo 16-bit gives 2 × 2 = 4, and mono 8-bit gives 1.
  const int16_t bytesPerFrame = static_cast<int16_t>(((pass.flags & kAudioStereo) != 0 ? 2 : 1) *
                                                     ((pass.flags & kAudio16Bit) != 0 ? 2 : 1));
  AudioSourceRec source{};
  source.startByte = static_cast<int32_t>(pass.clipByte);
  source.clip = pass.clipID;
  source.format = static_cast<int16_t>(pass.flags & (kAudioStereo | kAudio16Bit));
  source.bytesPerFrame = bytesPerFrame;
  source.rate = pass.rate;

  // in and out swap after each filter that succeeds, so each filter reads the previous one's
  // output. With two enabled filters the sound goes block → scratch → block, and nothing is copied
  // at the end.
  uint8_t *in = block;
  uint8_t *out = scratch;
  for (size_t i = 0, n = entryCount(filters); i < n; ++i) {
    const EntryView entry = entryAt(filters, i);
    if (!entry.enabled) continue;
    // Keyframed parameters are handed as the block for the span's time;
    // a filter's own block is handed as it is and may carry state.
    SingleSpec single = nullptr;
    const bool keyframed = IsVariable(entry.instance) != 0;
    // If the spec cannot be built, the filter is called with a null instance.
    if (keyframed && !BuildSingleSpec(entry.instance, entry.module, pass.clipTime, &single)) single = nullptr;
    FilterCall call;
    call.instance = keyframed ? single : entry.instance;
    call.source = in;
    call.destination = out;
    call.totalBytes = pass.totalBytes;
    call.bufferBytes = length;
    call.format = source.format;
    call.rate = pass.rate;
    call.timeBase = &pass.clipBase;
    call.entry = reinterpret_cast<const uint8_t *>(*filters) + i * kEntryBytes;
    call.sourceInfo = &source;
    call.fetchAudio = fetchClipAudio;
    fillFilterRecord(recordHandle, call);
    const int16_t result = CallAudioFilter(entry.module, kAudioFilterProcess, recordHandle);
    // The filter may replace its instance handle, so the record's handle is read back after the
    // call.
    const Handle after = reinterpret_cast<AudioFilterRecord *>(*recordHandle)->instanceData;
    if (keyframed) {
      // Disposes whatever handle the record holds after the call, falling back to the block that
      // was built.
      DisposeSingleSpec(after != nullptr ? after : single);
    } else {
      // A replaced handle is stored into the entry, so the next span hands the filter its new
      // state.
      if (after != entry.instance)
        storeField32(reinterpret_cast<uint8_t *>(*filters) + i * kEntryBytes, offsetof(FilterEntry, compSpec), after);
      if (after != nullptr) notePending(pass.clipID, entry.module, after);
    }
    // On the first failure the whole block becomes silence, the remaining filters are skipped, and
    // the plug-in's result is returned.
    if (result != 0) {
      std::memset(block, silence, static_cast<size_t>(length));
      return result;
    }
    std::swap(in, out);
  }
  // After an odd number of filters the result sits in scratch and is copied back into the block.
  if (in != block) std::memcpy(block, in, static_cast<size_t>(length));
  return 0;
}

namespace {

// Searches the filter list of every item on every audio track for the instance handle, stopping at
// the first match.
bool onTimeline(Handle timeline, Handle instance) {
  for (int32_t t = 0, n = CountTypeTracks(kTrackAudio, timeline); t < n; ++t) {
    const std::span<const Ptr32> items = tracks::itemEntries(GetTypeTrack(kTrackAudio, t, timeline));
    for (size_t i = 0; i < items.size(); ++i) {
      const Handle filters = tracks::loadHandle(tracks::itemAt(items, i), tracks::ItemHandle::Filters);
      for (size_t e = 0, entries = entryCount(filters); e < entries; ++e) {
        if (entryAt(filters, e).instance == instance) return true;
      }
    }
  }
  return false;
}

// Sends the flush to each pending entry that `keep` admits, then empties
// the list.
template <class Keep>
void flushPending(Keep keep) {
  const auto list = reinterpret_cast<Handle>(GetAGlobal(kSlotStatefulAudioFilters));
  if (list == nullptr || *list == nullptr) return;
  const Handle recordHandle = audioFilterRecord();
  const auto count = static_cast<size_t>(GetHandleSize(list)) / sizeof(PendingAudioFilter);
  for (size_t i = 0; i < count && recordHandle != nullptr; ++i) {
    const uint8_t *at = reinterpret_cast<const uint8_t *>(*list) + i * sizeof(PendingAudioFilter);
    int16_t module = 0;
    std::memcpy(&module, at + offsetof(PendingAudioFilter, module), sizeof module);
    const Handle instance = loadField32<Handle>(at, offsetof(PendingAudioFilter, instanceData));
    // An entry that keep rejects gets no flush, but it is still removed when the list is emptied
    // below.
    if (!keep(instance)) continue;
    FilterCall call;
    call.instance = instance;
    // The call sets only the instance, and fillFilterRecord zeroes the rest of the record.
    fillFilterRecord(recordHandle, call);
    CallAudioFilter(module, kAudioFilterFlush, recordHandle);
  }
  // Size zero empties the list but keeps the handle in the slot for the next notePending.
  SetHandleSize(list, 0);
}

}  // namespace

// Only instances still found on the timeline's audio tracks are flushed; the others are dropped
// from the list unflushed.
void flushPendingFilters(Handle timeline) {
  flushPending([&](Handle instance) { return onTimeline(timeline, instance); });
}

}  // namespace luma::audio

extern "C" {

LUMA_API int16_t CallAudioFilter(int16_t module, int16_t selector, Handle record) {
  // The record must be a non-null handle with a block at least as large as AudioFilterRecord;
  // otherwise the call returns kFailed without loading the plug-in.
  if (record == nullptr || *record == nullptr || GetHandleSize(record) < static_cast<int32_t>(sizeof(AudioFilterRecord)))
    return luma::audio::kFailed;
  return static_cast<int16_t>(luma::callPluginEntry<xFilterProc>(
      module, luma::audio::kFailed,
      [](const luma::LoadedPlugin &plugin) { return reinterpret_cast<xFilterProc>(plugin.entry(kFilterEntryName)); },
      [&](xFilterProc entry) {
        // The utilities pointer is set from its slot just before each entry call.
        reinterpret_cast<AudioFilterRecord *>(*record)->utilities =
            reinterpret_cast<const UtilityRecord *>(GetAGlobal(kSlotUtilityRecord));
        return entry(selector, record);
      }));
}

// Flushes every pending filter, whether or not it is on any timeline, then empties the list.
LUMA_API void FlushPendingAudioFilters(void) {
  luma::audio::flushPending([](Handle) { return true; });
}

}  // extern "C"
