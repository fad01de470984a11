// Colour balance: a gain for each of red, green and blue, keyframed.
#include "colour_balance/channel_gains.hpp"
#include "common/table_filter.hpp"

extern "C" LUMA_API int16_t xFilter(int16_t selector, Handle record) {
  static plugins::TableFilter<balance::Settings, balance::tablesFor> filter;
  return plugins::dispatchFilter(filter, selector, record);
}
