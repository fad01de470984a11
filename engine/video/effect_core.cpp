// EffectCore: the engine's side of one transition picture.
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "engine/plugins/module_resources.hpp"
#include "engine/plugins/property_list.hpp"
#include "engine/video/pix_owner.hpp"
#include "engine/video/pixel_copy_bands.hpp"
#include "engine/video/ppix_header.hpp"
#include "engine/video/transition_edges.hpp"
#include "engine/video/transition_progress.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/pixel_aspect.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/transitions.h"

namespace luma::transitions {
namespace {

constexpr uint32_t kSquare = 0x00010001;
constexpr uint32_t kOpaqueBlack = 0;

// The item's fields as EffectCore reads them (the block is packed).
struct ItemFields {
  uint8_t antiAlias;
  int32_t startPercent;
  int32_t endPercent;
  int32_t borderWidth;
  uint32_t borderColour;  // 0x00BBGGRR
  ItemPoint start;
  ItemPoint end;
  Handle settings;
};

ItemFields itemFields(const TransitionItemSettings &item) {
  ItemPoint start, end;
  std::memcpy(&start, reinterpret_cast<const uint8_t *>(&item) + offsetof(TransitionItemSettings, start), sizeof start);
  std::memcpy(&end, reinterpret_cast<const uint8_t *>(&item) + offsetof(TransitionItemSettings, end), sizeof end);
  return {item.antiAlias,
          item.startPercent,
          item.endPercent,
          item.borderWidth,
          static_cast<uint32_t>(item.borderColor),
          start,
          end,
          loadField32<Handle>(&item, offsetof(TransitionItemSettings, settings))};
}

TransitionRecord &fieldsOf(Handle record) { return *reinterpret_cast<TransitionRecord *>(*record); }

struct Pictures {
  PPix source1;
  PPix source2;
  PPix destination;
};

Pictures picturesOf(const TransitionRecord &record) {
  return {record.source1.get(), record.source2.get(), record.destination.get()};
}

void setPictures(TransitionRecord &record, const Pictures &pictures) {
  record.source1 = pictures.source1;
  record.source2 = pictures.source2;
  record.destination = pictures.destination;
}

LRect boundsOf(PPix pix) {
  LRect bounds{};
  ppixGetBounds(pix, &bounds);
  return bounds;
}

int32_t widthOf(PPix pix) { return video::width(boundsOf(pix)); }
int32_t heightOf(PPix pix) { return video::height(boundsOf(pix)); }

bool nonSquare(PPix pix) {
  const uint32_t ratio = ppixGetPixelAspectRatio(pix);
  return ratio != 0 && ratio != 1 && ratio != kSquare;
}

// The first word of the module's plug-in options ('ScMr' 'pOPT'), 0 when it
// has none.
uint32_t pluginOptions(int16_t module) {
  const plugins::ModuleResources resources(module);
  const auto bytes = resources ? resources.propertyList() : std::nullopt;
  const auto list = bytes ? plugins::PropertyList::of(*bytes) : std::nullopt;
  const auto options = list ? list->find(plugins::kVendorProgram, plugins::kPropertyOptions) : std::nullopt;
  uint32_t value = 0;
  if (options && options->size() >= sizeof value) std::memcpy(&value, options->data(), sizeof value);
  return value;
}

// The width to work at: rescaled by the destination's pixel aspect ratio
// when that changes the border's width; otherwise by a source's ratio when
// the sources are not square and the module (asked unless its options say
// not to) or the user's correction setting wants square pixels.
int32_t workWidth(int16_t module, Handle record, const Pictures &real, int32_t borderWidth) {
  const int32_t width = widthOf(real.destination);
  const uint32_t destinationRatio = ppixGetPixelAspectRatio(real.destination);
  if (borderWidth > 0 && ScPixelWidthScale(destinationRatio, borderWidth) != borderWidth)
    return ScPixelWidthScale(destinationRatio, width);
  const intptr_t correction = GetAGlobal(kSlotPixelAspectCorrection);
  const bool sourceNonSquare = nonSquare(real.source1) || nonSquare(real.source2);
  if (correction < 0 || !sourceNonSquare || (pluginOptions(module) & kPluginOptionsNoAspectQuery) != 0) return width;
  const int16_t answer = Effect(module, kTransitionPixelAspect, record);
  const bool square = answer == 0 ? correction > 0 : (answer & kTransitionSquarePixels) != 0;
  if (!square) return width;
  const bool bothNonSquare = nonSquare(real.source1) && nonSquare(real.source2);
  return ScPixelWidthScale(bothNonSquare ? ppixGetPixelAspectRatio(real.source1) : destinationRatio, width);
}

// The pictures the plug-in works on: the real ones, or square-pixel copies
// of the sources at the work width and a destination of the work size.
struct WorkPictures {
  Pictures pictures;
  video::PixOwner copies[3];
  bool scaled() const { return copies[2] != nullptr; }
};

WorkPictures workPictures(const Pictures &real, int32_t width) {
  WorkPictures work{real, {}};
  const int32_t height = heightOf(real.destination);
  if (width <= 0 || width == widthOf(real.destination)) return work;
  const LRect bounds{0, 0, width, height};
  PPix *sources[2] = {&work.pictures.source1, &work.pictures.source2};
  for (int i = 0; i < 2; ++i) {
    if (widthOf(*sources[i]) == width) continue;
    work.copies[i].reset(ppixNew(&bounds));
    if (work.copies[i] == nullptr) return WorkPictures{real, {}};
    ppixCopy(*sources[i], work.copies[i].get(), nullptr, nullptr, kCopyInterpolate, nullptr);
    ppixSetPixelAspectRatio(work.copies[i].get(), kSquare);
    *sources[i] = work.copies[i].get();
  }
  work.copies[2].reset(ppixNew(&bounds));
  if (work.copies[2] == nullptr) return WorkPictures{real, {}};
  ppixSetPixelAspectRatio(work.copies[2].get(), kSquare);
  work.pictures.destination = work.copies[2].get();
  return work;
}

// A point of the 117 x 87 reference frame in the picture's pixels.
LPoint mapped(int32_t x, int32_t y, const LRect &bounds) {
  return {bounds.left + static_cast<int32_t>(int64_t{x} * video::width(bounds) / kTransitionFrameWidth),
          bounds.top + static_cast<int32_t>(int64_t{y} * video::height(bounds) / kTransitionFrameHeight)};
}

// The edge between the sources: where its work keeps its bytes (both
// sources' saved alpha, the tags (the caller's mask when the work picture
// fits it) and a second tag buffer, the smoothing pass's values), and its
// steps around the plug-in's call.
class EdgeWork {
 public:
  EdgeWork() = default;
  // Usable when the three work pictures are of one size and the buffers
  // could be had.
  EdgeWork(const Pictures &work, const Pictures &real, uint8_t *mask, bool smoothing);
  explicit operator bool() const { return tags_ != nullptr; }

  void tagSources() const {
    tagSource(video::pixView(work_.source1), alpha1_, kSource1Tag);
    tagSource(video::pixView(work_.source2), alpha2_, 0);
  }
  void restoreSources() const {
    restoreAlpha(video::pixView(work_.source1), alpha1_);
    restoreAlpha(video::pixView(work_.source2), alpha2_);
  }
  // The destination's alpha from the tags, then the border and smoothing.
  void drawEdge(int32_t borderWidth, uint32_t borderColour, int32_t smoothingPasses) const;

 private:
  Pictures work_{};
  uint8_t *alpha1_ = nullptr;
  uint8_t *alpha2_ = nullptr;
  uint8_t *tags_ = nullptr;
  uint8_t *spare_ = nullptr;
  uint32_t *blended_ = nullptr;
};

EdgeWork::EdgeWork(const Pictures &work, const Pictures &real, uint8_t *mask, bool smoothing) : work_(work) {
  const int32_t width = widthOf(work.destination);
  const int32_t height = heightOf(work.destination);
  for (PPix pix : {work.source1, work.source2, work.destination}) {
    if (widthOf(pix) != width || heightOf(pix) != height || ppixGetDepth(pix) != 32) return;
  }
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  const size_t words = (pixels + 3) / 4;
  const bool maskFits = mask != nullptr && width <= widthOf(real.destination) && height <= heightOf(real.destination);
  const std::span<uint32_t> alpha = video::threadScratch(video::ScratchUse::EdgeAlpha, 2 * words);
  const std::span<uint32_t> tags = video::threadScratch(video::ScratchUse::EdgeTags, (maskFits ? 1 : 2) * words);
  const std::span<uint32_t> blended = video::threadScratch(video::ScratchUse::EdgePicture, smoothing ? pixels : 0);
  if (alpha.size() < 2 * words || tags.size() < words || (smoothing && blended.size() < pixels)) return;
  alpha1_ = reinterpret_cast<uint8_t *>(alpha.data());
  alpha2_ = alpha1_ + words * 4;
  spare_ = reinterpret_cast<uint8_t *>(tags.data());
  tags_ = maskFits ? mask : spare_ + words * 4;
  blended_ = blended.data();
}

void EdgeWork::drawEdge(int32_t borderWidth, uint32_t borderColour, int32_t smoothingPasses) const {
  const video::PixView destination = video::pixView(work_.destination);
  // More passes than the picture is wide or high change nothing a viewer
  // could see; a damaged item's width of 32,767 must not cost minutes.
  const int32_t enough = std::max(destination.width, destination.height);
  borderWidth = std::min(borderWidth, enough);
  smoothingPasses = std::min(smoothingPasses, enough);
  takeTags(destination, tags_, alpha1_, alpha2_);
  uint8_t *tags = tags_;
  uint8_t *spare = spare_;
  if (borderWidth > 0 && drawBorder(destination, tags, spare, borderWidth, borderColour) != tags) std::swap(tags, spare);
  smoothEdge(destination, tags, spare, blended_, smoothingPasses);
}

// The border colour as a pixel word: the reference's red in the low byte,
// the pixel's blue in its low byte; opaque.
uint32_t pixelWord(uint32_t colourRef) {
  const uint32_t red = colourRef & 0xFF, green = (colourRef >> 8) & 0xFF, blue = (colourRef >> 16) & 0xFF;
  return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

}  // namespace
}  // namespace luma::transitions

extern "C" uint8_t EffectCore(int16_t module, Handle record, uint8_t *mask, const TransitionItemSettings *settings) {
  using namespace luma::transitions;
  if (record == nullptr || *record == nullptr || settings == nullptr ||
      GetHandleSize(record) < static_cast<int32_t>(sizeof(TransitionRecord)))
    return 1;
  const ItemFields item = itemFields(*settings);
  TransitionRecord &fields = fieldsOf(record);
  const Pictures real = picturesOf(fields);
  if (real.destination == nullptr) return 1;
  if (real.source1 == nullptr || real.source2 == nullptr) {
    ppixFillRect(real.destination, nullptr, kOpaqueBlack);
    return 1;
  }
  fields.settings = item.settings;
  const Progress progress = remapProgress({fields.part, fields.total}, item.startPercent, item.endPercent,
                                          fields.reverse != 0);
  fields.part = progress.part;
  fields.total = progress.total;

  const WorkPictures work = workPictures(real, workWidth(module, record, real, item.borderWidth));
  const LRect bounds = boundsOf(work.pictures.destination);
  {
    TransitionRecord &r = fieldsOf(record);
    setPictures(r, work.pictures);
    r.startPoint = mapped(item.start.x, item.start.y, bounds);
    r.endPoint = mapped(item.end.x, item.end.y, bounds);
    r.centrePoint = mapped(kTransitionCentreX, kTransitionCentreY, bounds);
  }

  const bool edgeWanted = item.antiAlias != 0 || item.borderWidth > 0;
  const EdgeWork edges = edgeWanted ? EdgeWork(work.pictures, real, mask, item.antiAlias != 0) : EdgeWork();
  if (edges) edges.tagSources();
  const bool failed = Effect(module, kTransitionRender, record) != 0;
  if (edges) edges.restoreSources();
  if (failed) {
    ppixFillRect(work.pictures.destination, nullptr, kOpaqueBlack);
  } else if (edges) {
    edges.drawEdge(item.borderWidth, pixelWord(item.borderColour), item.antiAlias);
  }
  if (work.scaled()) ppixCopy(work.pictures.destination, real.destination, nullptr, nullptr, kCopyInterpolate, nullptr);
  setPictures(fieldsOf(record), real);
  return failed ? 1 : 0;
}
