// The colour key: its colour, tolerance and softness keyframed. The first
// setup, which has no dialog to show, picks the key colour from the
// picture it is shown: the backdrop that most of the picture's edge shares.
#include "colour_key/colour_matte.hpp"
#include "common/filter_entry.hpp"

namespace {

class ColourKey : public plugins::VideoFilter {
 public:
  int16_t render(VideoFilterRecord &record) override {
    const auto settings = plugins::blockIn<colourkey::Settings>(record.parameters);
    if (!settings) return plugins::kBadRecord;
    return colourkey::keyPicture(plugins::PictureRows(record.source), plugins::PictureRows(record.destination),
                                 *settings)
               ? int16_t{0}
               : plugins::kBadRecord;
  }

  // The first setup: the key colour from the picture, the rest defaults.
  int16_t silentSetup(VideoFilterRecord &record) override {
    colourkey::Settings settings;
    settings.colour = colourkey::backdropColour(plugins::PictureRows(record.source));
    if (const int16_t made = plugins::ensureBlock(record, settings); made != 0) return made;
    return kFilterSetupDone;
  }

  // Later setups keep what the filter holds; a filter without parameters
  // is set up as at first.
  int16_t setup(VideoFilterRecord &record) override {
    const int16_t silent = silentSetup(record);
    return silent == kFilterSetupDone ? int16_t{0} : silent;
  }
};

}  // namespace

extern "C" LUMA_API int16_t xFilter(int16_t selector, Handle record) {
  static ColourKey filter;
  return plugins::dispatchFilter(filter, selector, record);
}
