// The pipeline's answers to the seams other modules left for it.
#include "engine/plugins/media_fetch_seams.hpp"
#include "engine/video/key_matte_still.hpp"
#include "engine/video/pix_owner.hpp"
#include "engine/video/render_filters.hpp"
#include "engine/video/render_item.hpp"
#include "engine/video/transition_video.hpp"
#include "lumacore/media_fetch.h"
#include "lumacore/media_files.h"
#include "lumacore/render_pipeline.h"

namespace luma::render {
namespace {

// A track's item for a transition's get-video call, through its filters,
// with a scratch picture of the buffer's size for the call.
bool itemPicture(const TrackItem &item, int32_t time, const TDB *timeBase, int16_t renderFlags, bool,
                 PPix buffer) {
  LRect bounds{};
  ppixGetBounds(buffer, &bounds);
  const video::PixOwner scratch(ppixNew(&bounds));
  if (scratch == nullptr) return false;
  renderItem(itemJob(&item, time, timeBase, renderFlags, kRenderApplyFilters), buffer, scratch.get());
  return true;
}

void interpolateFrame(PPix pix, const LRect *rect, int32_t field) { InterpFrame(pix, rect, field); }

// The still of an image or difference matte: the file's first frame at the
// matte's size.
OSErr matteStill(int16_t fileID, PPix matte, int32_t renderFlags) {
  LRect bounds{};
  ppixGetBounds(matte, &bounds);
  const PWorld world = RegPWorldBits(matte, 0);
  if (world == 0) return kFetchNoWorld;
  TDB when{};
  GetFileTimeBase(fileID, &when, 0);
  when.value = 0;
  const OSErr result = GetVideo(&when, fileID, world, &bounds, static_cast<int16_t>(renderFlags), nullptr);
  pwDispose(world);
  return result;
}

}  // namespace
}  // namespace luma::render

extern "C" void InitRenderPipeline(void) {
  using namespace luma::render;
  luma::transitions::setItemPicture(itemPicture);
  luma::fetch::FetchSeams seams = luma::fetch::setFetchSeams({});
  seams.interpolateFrame = interpolateFrame;
  luma::fetch::setFetchSeams(seams);
  luma::keys::setMatteStillFetch(matteStill);
  installFilterSeams();
}
