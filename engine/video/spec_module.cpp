/*
 * Gathers what a filter module's resources declare about its parameter block. A kind counts when
 * either the file type or the module's declared kinds name it. The 'FltD' data is read whenever
 * that resource exists. After that, each step depends on the one before: the property list, then
 * its 'aFLT' info, then 'aPAR' 1 to paramCount. An early return leaves the later fields at their
 * defaults.
 */
#include "engine/video/spec_module.hpp"

#include <algorithm>

#include "engine/plugins/module_resources.hpp"
#include "engine/plugins/plugin_kinds.hpp"
#include "engine/plugins/property_list.hpp"
#include "lumacore/media_files.h"

namespace luma::specs {

std::optional<ModuleDeclarations> readDeclarations(int16_t fileID) {
  const plugins::ModuleResources module(fileID);
  if (!module) return std::nullopt;
  ModuleDeclarations declared;
  const std::vector<FourCC> kinds = plugins::declaredKinds(module);
  const FourCC fileType = GetFileTypeID(fileID);
  // A kind holds when the file's own type is that kind or the module lists it among its kinds.
  const auto is = [&](FourCC kind) { return fileType == kind || std::ranges::find(kinds, kind) != kinds.end(); };
  declared.imageEditor = is(plugins::kind::kImageEditorFilter);
  declared.compositing = is(plugins::kind::kCompositingFilter);
  if (const auto bytes = module.data(kFilterDataResource, kFilterDataResourceID))
    declared.filterData = parseFilterData(*bytes);
  const auto listBytes = module.propertyList();
  const auto list = listBytes ? plugins::PropertyList::of(*listBytes) : std::nullopt;
  // With no readable property list, hasPropertyList stays false and no parameters are read.
  if (!list) return declared;
  declared.hasPropertyList = true;
  const auto info = list->find(plugins::kVendorHost, plugins::kPropertyFilterInfo);
  declared.animInfo = info ? parseAnimFilterInfo(*info) : std::nullopt;
  // Without 'aFLT' info, paramsComplete stays false and params stays empty.
  if (!declared.animInfo) return declared;
  declared.paramsComplete = true;
  // Numbering starts at 1. A paramCount of zero or less leaves params empty but still complete.
  // The first missing or unreadable 'aPAR' stops the loop and keeps the ones read before it.
  for (int32_t number = 1; number <= declared.animInfo->paramCount; ++number) {
    const auto data = list->find(plugins::kVendorHost, plugins::kPropertyParameter, number);
    const auto param = data ? parseAnimParam(*data) : std::nullopt;
    if (!param) {
      declared.paramsComplete = false;
      break;
    }
    declared.params.push_back(*param);
  }
  return declared;
}

}  // namespace luma::specs
