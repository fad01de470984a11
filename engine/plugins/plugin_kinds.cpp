/*
 * Maps each plug-in kind to its version rule and checks the interface version a module states
 * against that rule. kindRule looks the kind up in a fixed table. declaredKinds passes the
 * property list, and a reader of numbered 'TYPE' resources, to kindsOf. checkVersion takes the
 * stated version from the property list when there is one, and otherwise from the kind's version
 * resource. It then applies, in order, the parameter-resource gate, the any-version case and the
 * low–high range, and stores a passing result with SetFileVersion. PlugVersionCheck is the C
 * entry: it opens the module's resources by file number before checking.
 */
#include "engine/plugins/plugin_kinds.hpp"

#include <array>

#include "engine/plugins/declared_kinds.hpp"
#include "engine/plugins/property_list.hpp"
#include "engine/runtime/byte_reader.hpp"
#include "lumacore/media_files.h"
#include "lumacore/plugin_discovery.h"

namespace luma::plugins {
namespace {

constexpr FourCC kTypeResource = LUMA_FOURCC('T', 'Y', 'P', 'E');
constexpr FourCC kParameterResource = LUMA_FOURCC('P', 'A', 'R', 'M');
constexpr int16_t kFirstNumber = 1000;
constexpr int16_t kModernParameters = 16000;
// Returned and stored for kinds that have no version check; it differs from 0, which means
// refused.
constexpr int32_t kUnchecked = -1;

// Each row gives the kind, its version resource type, the lowest and highest accepted version, and
// the any-version flag. A kind missing from the table is refused. For example, a transition
// stating 3 passes, while one stating 4 is refused.
constexpr std::array kRules = {
    KindRule{kind::kVideoFilter, LUMA_FOURCC('F', 'L', 'v', 's'), 2, 3, false},
    KindRule{kind::kAudioFilter, LUMA_FOURCC('F', 'L', 'v', 's'), 2, 3, false},
    KindRule{kind::kTransition, LUMA_FOURCC('F', 'X', 'v', 's'), 2, 3, false},
    KindRule{kind::kMediaAccess, LUMA_FOURCC('R', 'D', 'v', 's'), 2, 2, false},
    KindRule{kind::kImporter, 0, 0, 0, false},
    KindRule{kind::kCompiler, 0, 0, 0, false},
    KindRule{kind::kWindowHandler, LUMA_FOURCC('D', 'H', 'v', 's'), 2, 2, false},
    KindRule{kind::kDeviceControl, LUMA_FOURCC('V', 'D', 'v', 's'), 0, 0, true},
    KindRule{kind::kExportWithFlags, LUMA_FOURCC('X', 'E', 'v', 's'), 2, 2, false},
    KindRule{kind::kExport, LUMA_FOURCC('X', 'E', 'v', 's'), 2, 2, false},
    KindRule{kind::kExportFilter, LUMA_FOURCC('B', 'N', 'v', 's'), 4, 4, false},
    KindRule{kind::kPlayModule, 0, 0, 0, false},
    KindRule{kind::kRecordModule, 0, 0, 0, false},
};

// The version the module states for the kind: its property list's
// interface version, or the first 16-bit value of the kind's version
// resource; nullopt when neither is there.
std::optional<int32_t> statedVersion(const ModuleResources &module, const KindRule &rule) {
  // A property list takes precedence. When the module has one, the version resource is never read,
  // even if the list cannot be parsed or lacks the interface version.
  if (const auto bytes = module.propertyList()) {
    const auto list = PropertyList::of(*bytes);
    const auto version = list ? list->value(kVendorHost, kPropertyInterfaceVersion) : std::nullopt;
    if (version) return static_cast<int32_t>(*version);
    return std::nullopt;
  }
  // Reads the kind's version resource numbered 1000.
  if (const auto version = module.firstShort(rule.versionResource, kFirstNumber)) return *version;
  return std::nullopt;
}

}  // namespace

std::optional<KindRule> kindRule(FourCC kind) {
  for (const KindRule &rule : kRules) {
    if (rule.kind == kind) return rule;
  }
  return std::nullopt;
}

std::vector<FourCC> declaredKinds(const ModuleResources &module) {
  return kindsOf(module.propertyList(), [&](int16_t number) { return module.data(kTypeResource, number); });
}

int32_t checkVersion(int16_t fileID, const ModuleResources &module, FourCC kind) {
  const auto rule = kindRule(kind);
  // An unknown kind is refused without touching the file record.
  if (!rule) return 0;
  // Kinds with no version resource are recorded as unchecked and accepted.
  if (rule->versionResource == 0) {
    SetFileVersion(fileID, kUnchecked);
    return kUnchecked;
  }
  const auto stated = statedVersion(module, *rule);
  // A missing version counts as 0, which falls below every low bound of 2 or more in the table.
  const int32_t version = stated.value_or(0);
  // Filters and transitions with the newer parameter description need the
  // newer interface.
  if ((kind == kind::kVideoFilter || kind == kind::kTransition) && module.has(kParameterResource, kModernParameters) &&
      version < 3)
    return 0;
  // Device control records what the module stated, or -1 when it stated nothing.
  if (rule->anyVersion) {
    SetFileVersion(fileID, stated.value_or(kUnchecked));
    // 0 would read as a refusal.
    return version != 0 ? version : kUnchecked;
  }
  // For example, media access accepts only 2, so a stated 3 returns 0, and nothing is recorded on
  // refusal.
  if (version < rule->low || version > rule->high) return 0;
  SetFileVersion(fileID, version);
  return version;
}

}  // namespace luma::plugins

// Returns 0 when the file's module resources cannot be opened.
extern "C" int32_t PlugVersionCheck(int16_t fileNumber, FourCC kind) {
  const luma::plugins::ModuleResources module(fileNumber);
  if (!module) return 0;
  return luma::plugins::checkVersion(fileNumber, module, kind);
}
