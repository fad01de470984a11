// Our filter plug-ins called through the engine's filter host, as the
// program calls them: the filter host fixture with the four plug-ins
// registered, and a render of one picture with one parameter block.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/video/filter_test_support.hpp"

namespace filterplugins {

using filtertest::bgra;
using filtertest::PixOwner;

class FilterPlugins : public filtertest::FilterHost {
 protected:
  void SetUp() override;

  // The block of a settings record, as a CompSpec's keyframes would hold it.
  template <class Settings>
  static std::vector<uint8_t> bytesOf(const Settings &settings) {
    std::vector<uint8_t> bytes(sizeof settings);
    std::memcpy(bytes.data(), &settings, sizeof settings);
    return bytes;
  }

  // Renders the module over the source with keyframes holding `first` at
  // time 0 and `last` at 100, at part of 100; the destination's words.
  std::vector<uint32_t> render(int16_t module, PPix source, const std::vector<uint8_t> &first,
                               const std::vector<uint8_t> &last, int32_t part = 0);
  std::vector<uint32_t> render(int16_t module, PPix source, const std::vector<uint8_t> &block) {
    return render(module, source, block, block);
  }

  int16_t brightnessContrast = 0;
  int16_t colourBalance = 0;
  int16_t gaussianBlur = 0;
  int16_t colourKey = 0;
};

}  // namespace filterplugins
