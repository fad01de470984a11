// What the filter host asks of the hosts and the renderer that take over
// parts of its work: the audio host calls audio filters with their records,
// the compositing-product filter host runs 'eFKT' modules, and the frame
// renderer draws a clip's picture through a filter list. Each installs its
// answer with setFilterSeams; until then (and for a null member) the
// defaults below hold.
#pragma once

#include <cstdint>

#include "lumacore/render_contexts.h"
#include "lumacore/video_filters.h"

namespace luma::filters {

struct FilterSeams {
  // An audio filter's entry with its record (an AudioFilterRecord handle),
  // called inside the module's call scope. Default: the entry is called
  // with the record when the handle holds one, its utility record set;
  // 1 otherwise.
  int16_t (*audioFilter)(xFilterProc entry, int16_t selector, Handle record) = nullptr;
  // A compositing-product filter ('eFKT') with a video filter record and
  // its entry. Default: no such host, 1.
  int16_t (*compositingFilter)(int16_t module, int16_t selector, Handle record, FilterEntry *entry) = nullptr;
  // The clip of the context at `time` from the clip's start through the
  // context's filter list into buffer (a picture of any size): true when
  // drawn. Default: nothing is drawn.
  bool (*clipPicture)(const GetVideoContext &context, int32_t time, PPix buffer) = nullptr;
};

// Installs the seams and returns the ones they replace.
FilterSeams setFilterSeams(const FilterSeams &seams);

// The calls with their defaults applied.
int16_t callAudioFilter(xFilterProc entry, int16_t selector, Handle record);
int16_t callCompositingFilter(int16_t module, int16_t selector, Handle record, FilterEntry *entry);
bool drawClipPicture(const GetVideoContext &context, int32_t time, PPix buffer);

}  // namespace luma::filters
