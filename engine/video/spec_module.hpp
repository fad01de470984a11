// What a filter module declares about its parameter block, read from its
// resources (never its code): its kind, its property list's 'aFLT' and
// 'aPAR' properties and its 'FltD' 1 resource.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/video/spec_rules.hpp"

namespace luma::specs {

struct ModuleDeclarations {
  bool imageEditor = false;   // an image-editor filter: its blocks start with the host's header
  bool compositing = false;   // a compositing-product ('eFKT') filter
  bool hasPropertyList = false;
  std::optional<AnimFilterInfo> animInfo;
  // 'aPAR' 1 ... paramCount; complete is false when one of them is missing.
  std::vector<AnimParam> params;
  bool paramsComplete = false;
  std::optional<std::vector<FilterDataPair>> filterData;
};

// nullopt when the module's file cannot be opened.
std::optional<ModuleDeclarations> readDeclarations(int16_t fileID);

}  // namespace luma::specs
