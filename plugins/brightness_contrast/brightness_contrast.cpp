// Brightness and contrast: one tone curve for the three colours, keyframed.
#include "brightness_contrast/tone_curve.hpp"
#include "common/table_filter.hpp"

extern "C" LUMA_API int16_t xFilter(int16_t selector, Handle record) {
  static plugins::TableFilter<brightness::Settings, brightness::tablesFor> filter;
  return plugins::dispatchFilter(filter, selector, record);
}
