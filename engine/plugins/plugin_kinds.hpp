// Plug-in kinds: what a system module says it is (the 'kind' of its
// property list, or one 'TYPE' resource per kind from 1000 up), and the
// interface versions the host accepts for each kind.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/plugins/module_resources.hpp"
#include "lumacore/types.h"

namespace luma::plugins {

namespace kind {
inline constexpr FourCC kVideoFilter = LUMA_FOURCC('V', 'F', 'l', 't');
inline constexpr FourCC kAudioFilter = LUMA_FOURCC('A', 'F', 'l', 't');
inline constexpr FourCC kTransition = LUMA_FOURCC('S', 'P', 'F', 'X');
inline constexpr FourCC kMediaAccess = LUMA_FOURCC('D', 'R', 'A', 'W');
inline constexpr FourCC kImporter = LUMA_FOURCC('I', 'M', 'P', 'T');
inline constexpr FourCC kCompiler = LUMA_FOURCC('C', 'M', 'P', 'M');
inline constexpr FourCC kWindowHandler = LUMA_FOURCC('H', 'D', 'L', 'R');
inline constexpr FourCC kDeviceControl = LUMA_FOURCC('D', 'e', 'v', 'C');
inline constexpr FourCC kExportWithFlags = LUMA_FOURCC('E', 'x', 'p', 'D');
inline constexpr FourCC kExport = LUMA_FOURCC('E', 'x', 'p', 'M');
inline constexpr FourCC kExportFilter = LUMA_FOURCC('P', 'F', 'l', 't');
inline constexpr FourCC kPlayModule = LUMA_FOURCC('P', 'L', 'Y', 'M');
inline constexpr FourCC kRecordModule = LUMA_FOURCC('R', 'E', 'C', 'M');
// Initial file types of module files: ".scx" system modules (whose kinds
// come from their resources), and the other module files.
inline constexpr FourCC kSystemModule = LUMA_FOURCC('S', 'P', 'F', 'X');
inline constexpr FourCC kCompositingFilter = LUMA_FOURCC('e', 'F', 'K', 'T');
inline constexpr FourCC kImageEditorFilter = LUMA_FOURCC('Z', 'Q', 'F', 'M');
inline constexpr FourCC kImageEditorModule = LUMA_FOURCC('Z', 'Q', 'Y', 'M');
}  // namespace kind

// How a kind's version is checked.
struct KindRule {
  FourCC kind;
  FourCC versionResource;  // 0: the kind has no version check
  int32_t low, high;       // accepted interface versions
  bool anyVersion;         // accepted whatever it says
};
// The rule of a kind; nullopt for a kind the host does not know.
std::optional<KindRule> kindRule(FourCC kind);

// The kinds the module declares, in order: its property list's kind, or
// 'TYPE' 1000, 1001, … until one is missing or 0.
std::vector<FourCC> declaredKinds(const ModuleResources &module);

// The version check of an open module: the accepted version (stored in the
// file record), -1 for kinds without a check, 0 when refused.
int32_t checkVersion(int16_t fileID, const ModuleResources &module, FourCC kind);

}  // namespace luma::plugins
