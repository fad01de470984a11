// A filter that maps the colour bytes through tables made from its
// parameter block (common/channel_tables.hpp): the block is read for each
// frame, a first setup without a dialog starts from the block's defaults.
//
//   extern "C" LUMA_API int16_t xFilter(int16_t selector, Handle record) {
//     static plugins::TableFilter<MySettings, myTables> filter;
//     return plugins::dispatchFilter(filter, selector, record);
//   }
#pragma once

#include "common/channel_tables.hpp"
#include "common/filter_entry.hpp"

namespace plugins {

template <class Settings, ChannelTables (*tablesFor)(const Settings &)>
class TableFilter : public VideoFilter {
 public:
  int16_t render(VideoFilterRecord &record) override {
    const auto settings = blockIn<Settings>(record.parameters);
    if (!settings) return kBadRecord;
    return mapPicture(record.source, record.destination, tablesFor(*settings)) ? int16_t{0} : kBadRecord;
  }

  int16_t setup(VideoFilterRecord &record) override { return ensureBlock(record, Settings{}); }
};

}  // namespace plugins
