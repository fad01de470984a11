/*
 * Gives a filter module square-pixel copies of a non-square picture for one render or setup call.
 * The constructor decides whether to do so, makes two buffers, resamples the source into the first
 * and points the record at both. finish resamples the module's output into the real destination
 * and restores the record's pictures. A set destination_ marks the swap as active, so finish acts
 * once whether called directly or left to the destructor.
 */
#include "engine/video/filter_square_pixels.hpp"

#include "engine/video/filter_module_call.hpp"
#include "engine/video/spec_module.hpp"
#include "lumacore/globals.h"
#include "lumacore/pixel_aspect.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/video_filters.h"

namespace luma::filters {
namespace {

VideoFilterRecord &fieldsOf(Handle record) { return *reinterpret_cast<VideoFilterRecord *>(*record); }

// Ratios 0 and 1 count as square as well as the square constant.
bool isSquare(uint32_t ratio) { return ratio == 0 || ratio == 1 || ratio == kSquarePixelAspect; }

bool takesPicturesAsTheyAre(int16_t module) {
  const auto declared = specs::readDeclarations(module);
  return declared && declared->animInfo && (declared->animInfo->options & kAnimFilterOptionsNoAspectQuery) != 0;
}

bool wantsSquarePixels(int16_t module, FilterKind kind, int16_t selector, Handle record) {
  const intptr_t correction = GetAGlobal(kSlotPixelAspectCorrection);
  if (takesPicturesAsTheyAre(module)) return false;
  // The module is queried with the same record before any picture is swapped.
  const int16_t answer = callFilterModule(module, kind, kFilterPixelAspect, record);
  // A zero answer falls back to the setting: only a positive correction asks for square pixels.
  if (answer == 0) return correction > 0;
  return (answer & (selector == kFilterRender ? kFilterSquareRender : kFilterSquareSetup)) != 0;
}

}  // namespace

SquarePixels::SquarePixels(int16_t module, FilterKind kind, int16_t selector, Handle record) : record_(record) {
  if (selector != kFilterRender && selector != kFilterSetup) return;
  if (GetAGlobal(kSlotPixelAspectCorrection) < 0) return;
  PPix source = fieldsOf(record).source;
  PPix destination = fieldsOf(record).destination;
  if (source == nullptr || destination == nullptr) return;
  const uint32_t ratio = ppixGetPixelAspectRatio(source);
  if (isSquare(ratio) || !wantsSquarePixels(module, kind, selector, record)) return;
  LRect bounds{};
  ppixGetBounds(source, &bounds);
  const int32_t width = bounds.right - bounds.left;
  const int32_t squareWidth = ScPixelWidthScale(ratio, width);
  // An unchanged or non-positive width leaves the record untouched.
  if (squareWidth == width || squareWidth <= 0) return;
  const LRect squareBounds{0, 0, squareWidth, bounds.bottom - bounds.top};
  squareSource_.reset(ppixNew(&squareBounds));
  squareDestination_.reset(ppixNew(&squareBounds));
  // If either buffer failed, source_ and destination_ stay null and finish does nothing.
  if (squareSource_ == nullptr || squareDestination_ == nullptr) return;
  for (PPix made : {squareSource_.get(), squareDestination_.get()}) ppixSetPixelAspectRatio(made, kSquarePixelAspect);
  // Only the source is resampled, and the square destination gets no copy of the real one.
  ppixCopy(source, squareSource_.get(), nullptr, nullptr, kCopyInterpolate, nullptr);
  source_ = source;
  destination_ = destination;
  fieldsOf(record).source = squareSource_.get();
  fieldsOf(record).destination = squareDestination_.get();
}

void SquarePixels::finish() {
  if (destination_ == nullptr) return;
  ppixCopy(squareDestination_.get(), destination_, nullptr, nullptr, kCopyInterpolate, nullptr);
  fieldsOf(record_).source = source_;
  fieldsOf(record_).destination = destination_;
  // Cleared so that a second finish, such as the destructor's, does nothing.
  destination_ = nullptr;
}

}  // namespace luma::filters
