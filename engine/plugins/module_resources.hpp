// The resources of a plug-in file, read through the media file table's
// resource fork: the module's resource section, never its code. The fork is
// shared with every other user of the file and released when this goes
// (idle forks are closed by CloseUp); the current resource module is kept.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "lumacore/types.h"

namespace luma::plugins {

class ModuleResources {
 public:
  explicit ModuleResources(int16_t fileID);
  ~ModuleResources();
  ModuleResources(const ModuleResources &) = delete;
  ModuleResources &operator=(const ModuleResources &) = delete;

  explicit operator bool() const { return module_ > 0; }
  int32_t module() const { return module_; }

  // The data of a resource of this module alone (no fall-back to the
  // engine's), valid while this object lives.
  std::optional<std::span<const uint8_t>> data(FourCC type, int16_t number) const;
  bool has(FourCC type, int16_t number) const { return data(type, number).has_value(); }
  // The first 16-bit value of a resource.
  std::optional<int16_t> firstShort(FourCC type, int16_t number) const;
  // The data of the first property list the module's resources list.
  std::optional<std::span<const uint8_t>> propertyList() const;
  // A resource of another spelling than a four-character type ("_ZQFM").
  std::optional<std::span<const uint8_t>> dataNamed(std::string_view typeName, int16_t number) const;

  // The fork stays open for the life of the process (one user is kept).
  void keepOpen() { kept_ = true; }

 private:
  int16_t fileID_ = 0;
  int32_t module_ = 0;
  bool kept_ = false;
};

}  // namespace luma::plugins
