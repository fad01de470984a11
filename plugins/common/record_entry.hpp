// The entries of our filters and transitions: a selector and a handle to the
// plug-in's record. dispatchRecord checks the handle (not null, large
// enough for the record) and runs the body on the record under
// lumacore::guardEntry, so that no exception leaves the entry:
//
//   extern "C" LUMA_API int16_t xEffect(int16_t selector, Handle record) {
//     return plugins::dispatchRecord<TransitionRecord>(record, kBadRecord, [&](TransitionRecord &r) {
//       return answer(selector, r);
//     });
//   }
//
// A handle that cannot hold the record gives `badRecord`, as does an
// exception other than std::bad_alloc (which gives -108).
#pragma once

#include <cstdint>

#include "lumacore/memory.h"
#include "lumacore/plugin_entry.hpp"

namespace plugins {

// The results of our entries for a record they cannot use and a selector
// they do not know.
inline constexpr int16_t kBadRecord = -50;
inline constexpr int16_t kUnknownSelector = -1;

// The record a handle holds, or null when it cannot hold one.
template <class Record>
Record *recordIn(Handle h) {
  if (h == nullptr || *h == nullptr || GetHandleSize(h) < static_cast<int32_t>(sizeof(Record))) return nullptr;
  return reinterpret_cast<Record *>(*h);
}

template <class Record, class Body>
int16_t dispatchRecord(Handle h, int16_t badRecord, Body &&body) noexcept {
  return lumacore::guardEntry<int16_t>(badRecord, [&]() -> int16_t {
    Record *record = recordIn<Record>(h);
    return record != nullptr ? body(*record) : badRecord;
  });
}

}  // namespace plugins
