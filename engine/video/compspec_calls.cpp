// The exported keyframe calls: CompSpec and SingleSpec handles.
#include <algorithm>
#include <cstring>

#include "engine/video/spec_blocks.hpp"
#include "engine/video/spec_layout.hpp"
#include "engine/video/spec_lx.hpp"
#include "engine/video/spec_lx_data.hpp"
#include "engine/video/spec_module.hpp"
#include "engine/video/spec_rules.hpp"
#include "lumacore/memory.h"
#include "lumacore/parameter_specs.h"

namespace {

using namespace luma::specs;

// Returned when a spec cannot be read as keyframes, its grown size cannot be computed, or an index
// is outside the keyframes.
constexpr OSErr kParamErr = -50;

// Builds a fresh view over the handle's current bytes; callers take a new view after every resize
// instead of reusing an older one.
std::optional<Keyframes> keyframesOf(CompSpec spec) { return Keyframes::of(bytesOf(spec)); }

// The keyframes once their blocks are usable: a compositing filter's
// flattened blocks are brought back to their live form first.
std::optional<Keyframes> readyKeyframes(CompSpec spec) {
  // A spec with no keyframes, or whose first block is not flat, comes back as it is. Only block 0
  // is checked, so the whole spec is treated as flat or live together.
  const auto keyframes = keyframesOf(spec);
  if (!keyframes || keyframes->count() == 0 || !lx::isFlat(keyframes->block(0))) return keyframes;
  // The spec is converted in place, so the view is re-read afterwards; a failed unflatten gives
  // nothing rather than half-converted blocks.
  if (UnflattenCompSpec(spec) != 0) return std::nullopt;
  return keyframesOf(spec);
}

bool validIndex(const Keyframes &keyframes, int32_t index) { return index >= 0 && index < keyframes.count(); }

// Writes the keyframe count and the per-keyframe block size into the spec's header; entry offsets
// are derived from these two values.
void setCount(CompSpec spec, int32_t count, int32_t specSize) { writeHeader(bytesOf(spec), count, specSize); }

// Removes entry `index` (its owned data already released) and shrinks the
// handle.
void closeGap(CompSpec spec, const Keyframes &keyframes, int32_t index) {
  // Offsets come from the view taken before the move. Example: with 3 keyframes, removing index 1
  // slides entry 2 down into slot 1, the count becomes 2, and the handle is cut to the size of two
  // entries.
  const std::span<uint8_t> bytes = bytesOf(spec);
  const size_t start = keyframes.entryOffset(index);
  const size_t next = keyframes.entryOffset(index + 1);
  std::memmove(bytes.data() + start, bytes.data() + next, bytes.size() - next);
  const int32_t count = keyframes.count() - 1;
  setCount(spec, count, keyframes.specSize());
  SetHandleSize(spec, *compSpecBytes(count, keyframes.specSize()));
}

// Flattens or unflattens every keyframe block through a handle of its own.
// When one fails, those done are turned back and the result is -1.
int16_t convertBlocks(CompSpec spec, int16_t (*convert)(Handle), int16_t (*undo)(Handle)) {
  const auto keyframes = keyframesOf(spec);
  // Only specs whose blocks are lx blocks are converted; anything else reports success without
  // change.
  if (!keyframes || keyframes->count() == 0 || !lx::isBlock(keyframes->block(0))) return 0;
  const auto convertOne = [&](int32_t i, int16_t (*call)(Handle)) {
    const std::span<uint8_t> place = keyframesOf(spec)->block(i);
    Handle block = nullptr;
    // Each block is copied into a handle of its own because the converters work on handles. The
    // result is accepted only if it kept the same size, since each slot in the spec has a fixed
    // width.
    if (PtrToHand(place.data(), &block, static_cast<int32_t>(place.size())) != noErr) return false;
    const bool done = call(block) == 0 && GetHandleSize(block) == static_cast<int32_t>(place.size());
    if (done) std::memcpy(place.data(), *block, place.size());
    DisposeHandle(block);  // the bytes now live in the spec
    return done;
  };
  // If block i fails, blocks i-1 down to 0 are converted back with the undo call, so the spec
  // stays in one form.
  for (int32_t i = 0; i < keyframes->count(); ++i) {
    if (convertOne(i, convert)) continue;
    while (--i >= 0) convertOne(i, undo);
    return -1;
  }
  return 0;
}

}  // namespace

extern "C" {

CompSpec NewCompSpec(Handle block, int16_t module, int32_t time) {
  int32_t size = 0;
  const auto declared = readDeclarations(module);
  // When the module declares anim info with complete params, the caller's block is resized to the
  // size those params need, and any growth is zero-filled.
  if (declared && declared->animInfo && declared->paramsComplete) {
    const auto needed = animParamBytes(declared->params, declared->imageEditor);
    if (needed) size = *needed;
    if (needed && block != nullptr && GetHandleSize(block) != size) {
      const int32_t old = GetHandleSize(block);
      if (SetHandleSize(block, size) != 0) return nullptr;
      if (size > old) std::memset(*block + old, 0, static_cast<size_t>(size - old));
    }
  }
  // The spec's block size comes from the block when one is given; otherwise it is the declared
  // size, or 0.
  if (block != nullptr) size = GetHandleSize(block);
  const auto total = compSpecBytes(1, size);
  if (!total) return nullptr;
  CompSpec spec = NewHandleClear(*total);
  if (spec == nullptr) return nullptr;
  // The header is written before the view is taken, because the view reads its count and size from
  // it.
  setCount(spec, 1, size);
  const auto keyframes = keyframesOf(spec);
  keyframes->setTime(0, time);
  if (!fillBlock(keyframes->block(0), bytesOf(block))) {
    DisposeCompSpec(spec);
    return nullptr;
  }
  return spec;
}

OSErr InsertSingleSpec(CompSpec spec, SingleSpec block, int32_t index, int32_t time) {
  const auto keyframes = keyframesOf(spec);
  if (!keyframes) return kParamErr;
  const int32_t count = keyframes->count();
  const int32_t specSize = keyframes->specSize();
  // The size check runs before the index is clamped. The clamp puts an out-of-range index at an
  // end: with 2 keyframes, index 5 appends at 2 and -3 inserts at 0.
  const auto total = compSpecBytes(int64_t{count} + 1, specSize);
  if (!total) return kParamErr;
  index = std::clamp(index, 0, count);
  if (SetHandleSize(spec, *total) != 0) return memFullErr;
  // The count is raised first so the grown view covers the new slot. The tail from the insertion
  // point is then moved up one entry.
  setCount(spec, count + 1, specSize);
  const auto grown = keyframesOf(spec);
  const std::span<uint8_t> bytes = bytesOf(spec);
  const size_t at = grown->entryOffset(index);
  const size_t next = grown->entryOffset(index + 1);
  std::memmove(bytes.data() + next, bytes.data() + at, bytes.size() - next);
  grown->setTime(index, time);
  // On a failed fill, the new slot's data is released and the slot removed, which restores the
  // previous count.
  if (!fillBlock(grown->block(index), bytesOf(block))) {
    lx::releaseData(grown->block(index));
    closeGap(spec, *grown, index);
    return memFullErr;
  }
  return noErr;
}

OSErr ReplaceSingleSpec(CompSpec spec, SingleSpec block, int32_t index, int32_t time) {
  const auto keyframes = keyframesOf(spec);
  if (!keyframes || !validIndex(*keyframes, index)) return kParamErr;
  // The old block's owned data is released before the new bytes are filled into its slot.
  lx::releaseData(keyframes->block(index));
  keyframes->setTime(index, time);
  return fillBlock(keyframes->block(index), bytesOf(block)) ? noErr : memFullErr;
}

int32_t RemoveSingleSpec(CompSpec spec, int32_t index) {
  const auto keyframes = keyframesOf(spec);
  if (!keyframes) return -1;
  // A bad index leaves the spec alone and returns its count. Otherwise the count after removal is
  // returned, or -1 for an unreadable spec.
  if (!validIndex(*keyframes, index)) return keyframes->count();
  lx::releaseData(keyframes->block(index));
  closeGap(spec, *keyframes, index);
  return keyframes->count() - 1;
}

SingleSpec GetSingleSpec(CompSpec spec, int32_t index, int32_t *time) {
  // Flattened specs are unflattened in place before the copy is made. The returned block is a new
  // one for the caller to dispose.
  const auto keyframes = readyKeyframes(spec);
  if (!keyframes || !validIndex(*keyframes, index) || keyframes->specSize() == 0) return nullptr;
  if (time != nullptr) *time = keyframes->time(index);
  return newBlock(keyframes->block(index));
}

int32_t GetSingleSpecTime(CompSpec spec, int32_t index) {
  const auto keyframes = keyframesOf(spec);
  return keyframes && validIndex(*keyframes, index) ? keyframes->time(index) : 0;
}

void SetSingleSpecTime(CompSpec spec, int32_t index, int32_t time) {
  const auto keyframes = keyframesOf(spec);
  if (keyframes && validIndex(*keyframes, index)) keyframes->setTime(index, time);
}

int32_t CountSingleSpecs(CompSpec spec) {
  const auto keyframes = keyframesOf(spec);
  return keyframes ? keyframes->count() : 0;
}

int32_t SingleSpecSize(CompSpec spec) {
  const auto keyframes = keyframesOf(spec);
  return keyframes ? keyframes->specSize() : 0;
}

void DisposeCompSpec(CompSpec spec) {
  if (spec == nullptr) return;
  if (const auto keyframes = keyframesOf(spec)) {
    // The data owned by each keyframe is released before the handle itself.
    for (int32_t i = 0; i < keyframes->count(); ++i) lx::releaseData(keyframes->block(i));
  }
  DisposeHandle(spec);
}

void DisposeSingleSpec(SingleSpec block) { disposeBlock(block); }

CompSpec DupCompSpec(CompSpec spec) {
  const auto keyframes = keyframesOf(spec);
  if (!keyframes) return nullptr;
  CompSpec copy = spec;
  // The byte copy still shares each block's owned data with the original, so each block's data is
  // then duplicated one by one.
  if (HandToHand(&copy) != noErr) return nullptr;
  const auto copied = keyframesOf(copy);
  for (int32_t i = 0; i < copied->count(); ++i) {
    if (lx::duplicateData(copied->block(i))) continue;
    // The keyframes after i still point at the original's data.
    for (int32_t later = i + 1; later < copied->count(); ++later) {
      const std::span<uint8_t> place = copied->block(later);
      // Zeroed so that disposing the copy cannot reach the original's data through these slots.
      std::fill(place.begin(), place.end(), uint8_t{0});
    }
    DisposeCompSpec(copy);
    return nullptr;
  }
  return copy;
}

SingleSpec DupSingleSpec(SingleSpec block) {
  if (block == nullptr) return nullptr;
  return newBlock(bytesOf(block));
}

Boolean IsVariable(Handle h) { return isVariable(bytesOf(h)) ? 1 : 0; }

Boolean CanVary(int16_t module) {
  const auto declared = readDeclarations(module);
  if (!declared) return 0;
  // A module can vary if it declares compositing, anim info or filter data.
  return declared->compositing || declared->animInfo || declared->filterData ? 1 : 0;
}

Boolean FindSingleSpecs(CompSpec spec, double time, int32_t *before, int32_t *after, SingleSpec *blockBefore,
                        SingleSpec *blockAfter) {
  // Outputs are reset first, so a failure leaves -1 indices and null blocks.
  for (int32_t *index : {before, after}) {
    if (index != nullptr) *index = -1;
  }
  for (SingleSpec *block : {blockBefore, blockAfter}) {
    if (block != nullptr) *block = nullptr;
  }
  const auto keyframes = readyKeyframes(spec);
  const auto found = keyframes ? findNeighbours(*keyframes, time) : std::nullopt;
  if (!found) return 0;
  // Both copies are made before any output is written, so the caller gets both blocks or neither.
  // Copies nobody asked for are disposed.
  SingleSpec copies[2] = {newBlock(keyframes->block(found->before)), newBlock(keyframes->block(found->after))};
  if (copies[0] == nullptr || copies[1] == nullptr) {
    for (SingleSpec copy : copies) DisposeSingleSpec(copy);
    return 0;
  }
  if (before != nullptr) *before = found->before;
  if (after != nullptr) *after = found->after;
  if (blockBefore != nullptr) *blockBefore = copies[0];
  else DisposeSingleSpec(copies[0]);
  if (blockAfter != nullptr) *blockAfter = copies[1];
  else DisposeSingleSpec(copies[1]);
  return 1;
}

Boolean BuildSingleSpec(CompSpec spec, int16_t module, double time, SingleSpec *out) {
  if (out == nullptr) return 0;
  *out = nullptr;
  int32_t before = -1;
  int32_t after = -1;
  SingleSpec a = nullptr;
  SingleSpec b = nullptr;
  if (!FindSingleSpecs(spec, time, &before, &after, &a, &b)) return 0;
  // FindSingleSpecs has already unflattened the spec, so a plain view reads live blocks.
  const auto keyframes = keyframesOf(spec);
  const double timeBefore = keyframes->time(before);
  const double timeAfter = keyframes->time(after);
  if (timeBefore != timeAfter) {
    // Example: keyframes at 100 and 200 and a time of 150 give a fraction of 0.5.
    const double fraction = (time - timeBefore) / (timeAfter - timeBefore);
    *out = InterpolateSingleSpecs(a, b, keyframes->specSize(), module, fraction);
    // If interpolation fails, the earlier keyframe is used as it is. The swap moves it out of a so
    // the dispose below leaves it alone.
    if (*out == nullptr) std::swap(*out, a);
  } else {
    // On a keyframe, or between two at the same time: the earliest keyframe
    // at that time, which is the one found after.
    std::swap(*out, b);
  }
  DisposeSingleSpec(a);
  DisposeSingleSpec(b);
  return *out != nullptr ? 1 : 0;
}

SingleSpec InterpolateSingleSpecs(SingleSpec a, SingleSpec b, int32_t size, int16_t module, double fraction) {
  if (size < 0) return nullptr;
  const auto declared = readDeclarations(module);
  if (!declared) return nullptr;
  const std::span<const uint8_t> bytesA = bytesOf(a);
  const std::span<const uint8_t> bytesB = bytesOf(b);
  // A module with a property list is interpolated by its params when the size is 0 or the module
  // declares anim info.
  const bool byParams = declared->hasPropertyList && (size == 0 || declared->animInfo);
  if (!lx::isBlock(bytesA) && byParams && !declared->paramsComplete) return nullptr;
  Handle result = NewHandleClear(size);
  if (result == nullptr) return nullptr;
  const std::span<uint8_t> out = bytesOf(result);
  // The result starts as a's bytes, cut off or zero-padded to size. When no branch below applies,
  // it stays an unchanged copy of a.
  const size_t kept = std::min(out.size(), bytesA.size());
  if (kept != 0) std::memcpy(out.data(), bytesA.data(), kept);
  if (lx::isBlock(bytesA)) {
    lx::interpolate(bytesA, bytesB, out, fraction);
  } else if (byParams) {
    applyAnimParams(bytesA, bytesB, out, declared->params, declared->imageEditor, fraction);
  } else if (declared->filterData) {
    applyFilterData(bytesA, bytesB, out, *declared->filterData, declared->imageEditor, fraction);
  }
  return result;
}

// Each direction passes the other as its undo, for the rollback in convertBlocks.
int16_t FlattenCompSpec(CompSpec spec) { return convertBlocks(spec, lx::flatten, lx::unflatten); }
int16_t UnflattenCompSpec(CompSpec spec) { return convertBlocks(spec, lx::unflatten, lx::flatten); }

// Blocks that are not lx blocks are left alone and report 0.
int16_t FlattenSingleSpec(SingleSpec block) { return lx::isBlock(bytesOf(block)) ? lx::flatten(block) : 0; }
int16_t UnflattenSingleSpec(SingleSpec block) { return lx::isBlock(bytesOf(block)) ? lx::unflatten(block) : 0; }

Boolean IsCompSpecFlattened(CompSpec spec) {
  const auto keyframes = keyframesOf(spec);
  // Judged by the first keyframe only. An empty spec counts as not flattened.
  return keyframes && keyframes->count() != 0 && lx::isFlat(keyframes->block(0)) ? 1 : 0;
}

Boolean IsSingleSpecFlattened(SingleSpec block) { return lx::isFlat(bytesOf(block)) ? 1 : 0; }

}  // extern "C"
