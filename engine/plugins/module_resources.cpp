/*
 * Opens a plug-in file's resource fork read-only on construction and looks up that module's
 * resources by type and number, returning only the data part of each stored resource. A failed
 * open leaves `module_` at 0, and every lookup then returns nullopt. The destructor releases the
 * fork unless `keepOpen` was called.
 */
#include "engine/plugins/module_resources.hpp"

#include "engine/runtime/byte_reader.hpp"
#include "engine/runtime/resource_files.hpp"
#include "engine/runtime/resource_format.hpp"
#include "lumacore/media_files.h"
#include "lumacore/resources.h"

namespace luma::plugins {
namespace {

constexpr int8_t kReadOnly = 1;

// Absent resources and stored bytes that do not split into header and data both give nullopt.
std::optional<std::span<const uint8_t>> dataOf(std::optional<std::span<const uint8_t>> stored) {
  if (!stored) return std::nullopt;
  const auto resource = resources::splitStored(*stored);
  if (!resource) return std::nullopt;
  return resource->data;
}

}  // namespace

ModuleResources::ModuleResources(int16_t fileID) : fileID_(fileID) {
  // Opening the file can change the current resource file, so the previous one is put back at
  // once.
  const int32_t previous = CurResFile();
  const int32_t module = OpenScxRFile(fileID, kReadOnly);
  UseResFile(previous);
  // A non-positive result becomes 0, which every lookup and `operator bool` treat as no module.
  module_ = module > 0 ? module : 0;
}

ModuleResources::~ModuleResources() {
  // Releases only a fork this object opened and was not told to keep.
  if (module_ > 0 && !kept_) ReleaseRFile(fileID_);
}

std::optional<std::span<const uint8_t>> ModuleResources::data(FourCC type, int16_t number) const {
  if (module_ <= 0) return std::nullopt;
  return dataOf(resources::findStored(module_, type, number));
}

std::optional<std::span<const uint8_t>> ModuleResources::dataNamed(std::string_view typeName, int16_t number) const {
  const resources::ResourceSection *section = module_ > 0 ? resources::moduleSection(module_) : nullptr;
  if (section == nullptr) return std::nullopt;
  return dataOf(section->resource(typeName, number));
}

std::optional<int16_t> ModuleResources::firstShort(FourCC type, int16_t number) const {
  const auto bytes = data(type, number);
  if (!bytes) return std::nullopt;
  return ByteReader(*bytes).read<int16_t>();
}

std::optional<std::span<const uint8_t>> ModuleResources::propertyList() const {
  constexpr FourCC kPropertyListType = LUMA_FOURCC('P', 'i', 'P', 'L');
  const resources::ResourceSection *section = module_ > 0 ? resources::moduleSection(module_) : nullptr;
  if (section == nullptr) return std::nullopt;
  // The first number the section lists is used, which need not be the lowest; the data is fetched
  // through `data()` like any other resource.
  const auto numbers = section->numbers(resources::typeName(kPropertyListType));
  if (numbers.empty()) return std::nullopt;
  return data(kPropertyListType, numbers.front());
}

}  // namespace luma::plugins
