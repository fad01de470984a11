// The filter host tests' fixture: the plug-in host fixture (engine, file and
// clip tables, the test modules' script and call log) with the scriptable
// test filter (fixtures/filters/test_filter.c) in its builds and the
// scriptable image-editor filter registered as plug-in files; helpers for
// pictures, CompSpecs, clips and records.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/video/pix_owner.hpp"
#include "lumacore/parameter_specs.h"
#include "lumacore/ppix.h"
#include "lumacore/video_filters.h"
#include "platform/system_info.hpp"
#include "tests/engine/plugins/plugin_host_support.hpp"

namespace filtertest {

using luma::video::PixOwner;

// One logged call: the values by name; "module" is the line's prefix
// ("FILT", "EDIT") and "what" its first word when that is no value.
using Call = std::map<std::string, std::string>;

// A pixel word from its bytes in memory order: blue, green, red, alpha.
constexpr uint32_t bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) { return b | g << 8 | r << 16 | a << 24; }

// The bytes a hex text spells.
std::vector<uint8_t> bytesOfHex(const std::string &hex);

// A filter entry held as bytes of its own (the record is packed, with 4-byte
// handle fields at odd offsets, so it is never made as an object).
class EntryBytes {
 public:
  EntryBytes(int16_t module, Handle compSpec, uint8_t shy = 0);
  FilterEntry *get() { return reinterpret_cast<FilterEntry *>(bytes_.data()); }
  Handle compSpec() const;
  std::string name() const;
  void setName(const std::string &name);

 private:
  alignas(8) std::array<uint8_t, sizeof(FilterEntry)> bytes_{};
};

// A filter list of these entries.
Handle filterList(std::vector<EntryBytes> entries);

class FilterHost : public plugintest::PluginHost {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The calls logged since the last take.
  std::vector<Call> takeCalls();
  // Starts the worker pool with that many processors.
  void startPool(int processors);

  static PixOwner picture(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)> &rule);
  static PixOwner picture(int32_t width, int32_t height, uint32_t word);
  // The pixel words from the top-left, row by row.
  static std::vector<uint32_t> pixels(PPix pix);

  // A CompSpec of the test filter: keyframes (time, block as hex).
  static CompSpec keyframes(int16_t module, const std::vector<std::pair<int32_t, std::string>> &frames);
  // A clip from `in` to `out` (inclusive frames of base).
  static int32_t clip(int32_t in, int32_t out, const TDB &base);
  // A get-video context naming the clip.
  static Handle videoContext(int32_t clip, const TDB *base);
  // A cleared filter record with the pictures, progress and parameters.
  static Handle record(PPix source, PPix destination, int32_t part, int32_t total, Handle parameters,
                       Handle context = nullptr, const TDB *base = nullptr);
  static VideoFilterRecord &fields(Handle record) { return *reinterpret_cast<VideoFilterRecord *>(*record); }

  int16_t filter = 0;       // version 3, declares its block
  int16_t versionTwo = 0;   // built against the version-2 record
  int16_t still = 0;        // declares nothing: cannot vary
  int16_t options = 0;      // options that spare it the pixel aspect question
  int16_t audio = 0;        // an audio filter
  int16_t compositing = 0;  // names itself a compositing-product filter
  int16_t editor = 0;       // the image-editor filter

 private:
  std::string config_;
  // Plenty of free memory, so that no buffer is refused as too large.
  platform::ScopedMemoryFigures plenty_{{16ull << 30, 8ull << 30, 8ull << 30, 0}};
};

}  // namespace filtertest
