/*
 * Tells importers in advance which file frames a range of compile frames will read. The range's
 * times become, for a clip export, one span of the clip's file. For a timeline, each video or
 * superimpose item that overlaps the range gives a span, converted through the item's local time
 * into file frames. Each span the importer accepts is kept in run.spans; endSpanHints ends each
 * one and empties the list.
 */
#include "engine/export/compile_spans.hpp"

#include <algorithm>

#include "engine/runtime/configuration_keys.hpp"
#include "engine/timeline/track_items.hpp"
#include "lumacore/clips.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_files.h"
#include "lumacore/tracks.h"

namespace luma::compile {
namespace {

constexpr int32_t kVideoKinds = kTrackVideoAB | kTrackSuperimpose;

// The file frame shown at a time of the clip's own base.
int32_t fileFrame(int16_t fileID, int32_t clipTime, const TDB &clipBase) {
  TDB fileBase{};
  GetFileTimeBase(fileID, &fileBase, 0);
  // A file with no usable time base maps every time to frame 0.
  if (fileBase.scale <= 0 || fileBase.samp <= 0) return 0;
  return TDB_TimePosConvert(clipTime, &clipBase, &fileBase) / fileBase.samp;
}

void hint(CompileRun &run, int32_t clipID, int32_t clipFirst, int32_t clipLast) {
  const int16_t fileID = ClipFile(clipID);
  if (fileID <= 0) return;
  TDB clipBase{};
  GetClipTimeBase(clipID, &clipBase);
  if (clipBase.scale <= 0 || clipBase.samp <= 0) return;
  int32_t a = fileFrame(fileID, clipFirst, clipBase), b = fileFrame(fileID, clipLast, clipBase);
  // A backwards mapping can give a later first frame; the swap keeps first no greater than last.
  if (a > b) std::swap(a, b);
  // Only spans the importer accepted are kept, so only those get ended.
  if (importBeginSpan(fileID, a, b, run.bounds.right, run.bounds.bottom) == 0) run.spans.push_back({fileID, a, b});
}

}  // namespace

bool spanHintsWanted() { return !config::compileAsyncDisabled(); }

void beginSpanHints(CompileRun &run, int32_t first, int32_t last) {
  const int32_t from = frameTime(run, first), to = frameTime(run, last);
  if (run.clipID != 0) return hint(run, run.clipID, from, to);
  // With no timeline, or video turned off, no spans are sent.
  if (run.timeline == nullptr || run.values().general.dovideo == 0) return;
  const int32_t tracks = CountTracks(run.timeline);
  for (int32_t k = 0; k < tracks; ++k) {
    if ((GetIndTrackType(kTrackAny, k, run.timeline) & kVideoKinds) == 0) continue;
    const auto entries = tracks::itemEntries(GetTypeTrack(kTrackAny, k, run.timeline));
    for (size_t i = 0; i < entries.size(); ++i) {
      const TrackItem &item = tracks::itemAt(entries, i);
      // The record is packed: its fields are read as values.
      const int32_t itemStart = item.start, itemEnd = item.end;
      // Item ends are exclusive. For example, an item over 100 to 200 and a range of 150 to 400
      // give 150 to 199.
      const int32_t start = std::max(itemStart, from), end = std::min(itemEnd - 1, to);
      if (start > end) continue;
      hint(run, item.clipID, GetLocalFrame(start, &run.timelineBase, &item, 0),
           GetLocalFrame(end, &run.timelineBase, &item, 0));
    }
  }
}

void endSpanHints(CompileRun &run) {
  for (const SpanHint &span : run.spans) importEndSpan(span.fileID, span.first, span.last);
  run.spans.clear();
}

}  // namespace luma::compile
