// A transition's icon on the timeline and its edge controls: DoEffect,
// MakeFXIcon, DrawFX and FXClick.
#include <algorithm>
#include <array>

#include "engine/video/ppix_header.hpp"
#include "engine/video/transition_record.hpp"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/time.h"
#include "lumacore/transitions.h"

namespace {

using namespace luma::transitions;

// Selected edges are drawn in this colour.
constexpr uint32_t kSelectedColour = 0x0000FF;
// Edges that are offered but not selected are drawn in this colour.
constexpr uint32_t kOfferedColour = 0xEFEFEF;

// One of the eight edge bits, the bit on the side across from it, and the cell it occupies in a 3
// x 3 grid over the control area.
struct EdgeZone {
  uint8_t edge;
  uint8_t opposite;
  int column;  // 0 left, 1 middle, 2 right
  int row;     // 0 top, 1 middle, 2 bottom
};
// Four sides in the middle cells and four corners in the corner cells; the centre cell (1, 1) has
// no entry, so a click there matches no zone.
constexpr std::array<EdgeZone, 8> kZones = {{
    {kEdgeTop, kEdgeBottom, 1, 0},
    {kEdgeRight, kEdgeLeft, 2, 1},
    {kEdgeBottom, kEdgeTop, 1, 2},
    {kEdgeLeft, kEdgeRight, 0, 1},
    {kEdgeTopRight, kEdgeBottomLeft, 2, 0},
    {kEdgeBottomRight, kEdgeTopLeft, 2, 2},
    {kEdgeBottomLeft, kEdgeTopRight, 0, 2},
    {kEdgeTopLeft, kEdgeBottomRight, 0, 0},
}};

// The zone's rectangle in an area whose markers are m pixels wide.
LRect zoneRect(const EdgeZone &zone, const LRect &area, int32_t m) {
  // Columns are [left, left+m), [left+m, right-m) and [right-m, right); rows are built the same
  // way. For example, with left 0, right 80 and m 10 the columns are 0-10, 10-70 and 70-80.
  const int32_t lefts[3] = {area.left, area.left + m, area.right - m};
  const int32_t rights[3] = {area.left + m, area.right - m, area.right};
  const int32_t tops[3] = {area.top, area.top + m, area.bottom - m};
  const int32_t bottoms[3] = {area.top + m, area.bottom - m, area.bottom};
  return {lefts[zone.column], tops[zone.row], rights[zone.column], bottoms[zone.row]};
}

// The column or row of a coordinate by quarters: the first quarter, the
// middle two, the last one.
int third(int32_t at, int32_t start, int32_t length) {
  // Taken in 64 bits so the product cannot overflow. With start 0 and length 80: x 0..19 gives
  // quarter 0 (column 0), 20..59 gives 1 or 2 (column 1), and 60..79 gives 3 (column 2). The
  // caller makes sure at lies inside the area, so length is positive.
  const int64_t quarter = (int64_t{at} - start) * 4 / length;
  return quarter == 0 ? 0 : quarter == 3 ? 2 : 1;
}

// Drops the cached timeline icon and clears the field, so the icon is made again with the current
// settings.
void disposeIcon(TrackItem *item) {
  ppixDispose(luma::loadField32<PPix>(item, offsetof(TrackItem, transIcon)));
  luma::storeField32<PPix>(item, offsetof(TrackItem, transIcon), nullptr);
}

}  // namespace

extern "C" {

// Fails with 1 when a world has no picture or there are no settings. Otherwise it builds one
// record in which the settings' reverse and track-order bytes decide which of a and b becomes
// source 1, runs the module on it, and frees it.
int16_t DoEffect(int16_t module, int32_t part, int32_t total, PWorld a, PWorld b, PWorld destination,
                 uint8_t edges, const TransitionItemSettings *settings, Boolean icon, const TDB *timeBase) {
  const PPix pixA = pwGetPPix(a);
  const PPix pixB = pwGetPPix(b);
  const PPix pixDestination = pwGetPPix(destination);
  if (pixA == nullptr || pixB == nullptr || pixDestination == nullptr || settings == nullptr) return 1;
  Handle record = newSetupRecord({pixA, pixB, pixDestination, {part, total}, icon, edges, settings->reverse,
                                  settings->trackOrder, timeBase,
                                  luma::loadField32<Handle>(settings, offsetof(TransitionItemSettings, settings))});
  // A null record means there was no memory.
  if (record == nullptr) return 1;
  const uint8_t result = EffectCore(module, record, nullptr, settings);
  // Lets the module clean up any sequence data it left before the record is freed.
  disposeRecord(module, record);
  return result;
}

// The two int32 arguments are not used. Shared global slots supply the two sample pictures and the
// worlds the icon is drawn in.
PPix MakeFXIcon(int16_t module, int32_t, int32_t, const TransitionItemSettings *settings, uint8_t edges) {
  const auto world = [](int32_t slot) { return static_cast<PWorld>(GetAGlobal(slot)); };
  const auto sample = [](int32_t slot) { return reinterpret_cast<PPix>(GetAGlobal(slot)); };
  const PPix worldA = pwGetPPix(world(kSlotIconWorld1));
  const PPix worldB = pwGetPPix(world(kSlotIconWorld2));
  const PPix result = pwGetPPix(world(kSlotIconWorld4));
  if (worldA == nullptr || worldB == nullptr || result == nullptr || sample(kSlotIconPix1) == nullptr ||
      sample(kSlotIconPix2) == nullptr)
    return nullptr;
  // The samples are copied into the worlds each time, because the effect may have drawn over them
  // on an earlier call.
  ppixCopy(sample(kSlotIconPix1), worldA, nullptr, nullptr, 0, nullptr);
  ppixCopy(sample(kSlotIconPix2), worldB, nullptr, nullptr, 0, nullptr);
  // The icon shows the transition half way, whatever the caller's progress.
  DoEffect(module, 1, 2, world(kSlotIconWorld1), world(kSlotIconWorld2), world(kSlotIconWorld4), edges, settings, 1,
           GetCurrentTimeBase(0));
  LRect bounds{};
  ppixGetBounds(result, &bounds);
  PPix icon = ppixNew(&bounds);
  // The result world is shared and reused on the next call, so the caller gets a separate copy;
  // the copy is null if the new picture cannot be made.
  if (icon != nullptr) ppixCopy(result, icon, nullptr, nullptr, 0, nullptr);
  return icon;
}

void DrawFX(PWorld world, const LRect *area, uint8_t offeredEdges, uint8_t selectedEdges) {
  if (area == nullptr) return;
  // The marker size is an eighth of the area's width and is used for rows as well. An 80-wide area
  // gives m = 10; anything under 16 wide gives 1.
  const int32_t m = std::max(1, luma::video::width(*area) / 8);
  for (const EdgeZone &zone : kZones) {
    // Edges the transition does not offer get no marker.
    if ((offeredEdges & zone.edge) == 0) continue;
    const LRect marker = zoneRect(zone, *area, m);
    pwFillRect(world, &marker, (selectedEdges & zone.edge) != 0 ? kSelectedColour : kOfferedColour);
  }
}

Boolean FXClick(TrackItem *item, const LRect *area, LPoint where, int16_t control) {
  if (item == nullptr) return 0;
  switch (control) {
    case kFXClickReverse:
      // Any nonzero value becomes 0, and 0 becomes 1.
      item->transReverse = item->transReverse != 0 ? 0 : 1;
      break;
    case kFXClickAntiAlias:
      // Cycles 0, 1, 2, 0.
      item->transAntiAlias = static_cast<uint8_t>((item->transAntiAlias + 1) % 3);
      break;
    case kFXClickEdges: {
      if (area == nullptr || where.x < area->left || where.x >= area->right || where.y < area->top ||
          where.y >= area->bottom)
        return 0;
      const int column = third(where.x, area->left, luma::video::width(*area));
      const int row = third(where.y, area->top, luma::video::height(*area));
      const auto zone = std::ranges::find_if(kZones, [&](const EdgeZone &z) { return z.column == column && z.row == row; });
      // A click in the centre cell, or on an edge that is not offered, changes nothing.
      if (zone == kZones.end() || (item->transEdges & zone->edge) == 0) return 0;
      // In exclusive mode the click selects only this edge; otherwise it toggles this edge.
      uint8_t selected = item->transExclusive == 1 ? zone->edge : static_cast<uint8_t>(item->transSelected ^ zone->edge);
      // Symmetric mode toggles the offered opposite edge too. For example, with top and bottom
      // selected, a click on the top clears both.
      if ((item->transSymmetric & 1) != 0 && (item->transEdges & zone->opposite) != 0) selected ^= zone->opposite;
      // An unchanged selection returns 0 and keeps the icon.
      if (selected == item->transSelected) return 0;
      item->transSelected = selected;
      break;
    }
    default:
      return 0;
  }
  // Every change handled above invalidates the icon, which showed the old settings.
  disposeIcon(item);
  return 1;
}

}  // extern "C"
