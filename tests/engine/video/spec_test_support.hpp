// The keyframe tests' fixture: the plug-in host fixture (the engine and its
// file table) with the test filter modules registered as plug-in files, and
// helpers that build blocks and CompSpecs from values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/parameter_specs.h"
#include "lumacore/resources.h"
#include "tests/engine/plugins/plugin_host_support.hpp"

namespace spectest {

struct SpecDisposer {
  void operator()(std::remove_pointer_t<Handle> *h) const { DisposeCompSpec(h); }
};
struct BlockDisposer {
  void operator()(std::remove_pointer_t<Handle> *h) const { DisposeSingleSpec(h); }
};
using SpecOwner = std::unique_ptr<std::remove_pointer_t<Handle>, SpecDisposer>;
using BlockOwner = std::unique_ptr<std::remove_pointer_t<Handle>, BlockDisposer>;

inline std::vector<uint8_t> bytes(Handle h) {
  if (h == nullptr || *h == nullptr) return {};
  return {reinterpret_cast<uint8_t *>(*h), reinterpret_cast<uint8_t *>(*h) + GetHandleSize(h)};
}

inline BlockOwner block(const std::vector<uint8_t> &data) {
  Handle h = NewHandleClear(static_cast<int32_t>(data.size()));
  if (!data.empty()) std::memcpy(*h, data.data(), data.size());
  return BlockOwner(h);
}

// A block of `size` zero bytes with the value written at offset.
template <class T>
std::vector<uint8_t> withValue(std::vector<uint8_t> data, size_t offset, T value) {
  std::memcpy(data.data() + offset, &value, sizeof value);
  return data;
}

template <class T>
T valueAt(Handle h, size_t offset) {
  T value;
  std::memcpy(&value, *h + offset, sizeof value);
  return value;
}

// A CompSpec of keyframes {time, block}, all blocks of one size.
inline SpecOwner compSpec(int16_t module, const std::vector<std::pair<int32_t, std::vector<uint8_t>>> &keyframes) {
  BlockOwner first = block(keyframes.front().second);
  SpecOwner spec(NewCompSpec(first.get(), module, keyframes.front().first));
  for (size_t i = 1; i < keyframes.size(); ++i) {
    BlockOwner next = block(keyframes[i].second);
    EXPECT_EQ(InsertSingleSpec(spec.get(), next.get(), static_cast<int32_t>(i), keyframes[i].first), 0);
  }
  return spec;
}

// The size of the parameter module's block.
inline constexpr size_t kParamsSize = 43;

class Specs : public plugintest::PluginHost {
 protected:
  void SetUp() override {
    PluginHost::SetUp();
    params = AddFile(SPEC_PARAMS_MODULE, 0, 0, kModuleType);
    filterData = AddFile(SPEC_FILTER_DATA_MODULE, 0, 0, kModuleType);
    editor = AddFile(SPEC_EDITOR_MODULE, 0, 0, kModuleType);
    ASSERT_NE(params, 0);
    ASSERT_NE(filterData, 0);
    ASSERT_NE(editor, 0);
  }
  static constexpr FourCC kModuleType = LUMA_FOURCC('S', 'P', 'F', 'X');
  int16_t params = 0;
  int16_t filterData = 0;
  int16_t editor = 0;
};

}  // namespace spectest
