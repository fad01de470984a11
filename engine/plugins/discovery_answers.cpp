// What discovery answers the layers below it once the file-type tables
// exist: the file type of an extension (file layer), and for the media file
// table the match names of plug-in files, the extensions of a file type and
// the alternate handler of clips.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "engine/media/media_seams.hpp"
#include "engine/plugins/discovery_run.hpp"
#include "engine/plugins/file_type_tables.hpp"
#include "engine/plugins/module_resources.hpp"
#include "engine/plugins/property_list.hpp"
#include "engine/runtime/file_seams.hpp"
#include "lumacore/file_types.h"
#include "lumacore/plugin_discovery.h"

namespace luma::plugins {
namespace {

constexpr size_t kMatchNameBytes = 32;

std::map<int16_t, std::string> &matchNames() {
  static std::map<int16_t, std::string> names;
  return names;
}

// The match name of a plug-in file: the one discovery noted, else the one
// its property list holds.
bool pluginMatchName(int16_t fileID, char out[kMatchNameBytes]) {
  std::string name;
  if (const auto found = matchNames().find(fileID); found != matchNames().end()) {
    name = found->second;
  } else {
    const ModuleResources module(fileID);
    const auto bytes = module.propertyList();
    const auto list = bytes ? PropertyList::of(*bytes) : std::nullopt;
    name = list ? std::string(list->text(kVendorHost, kPropertyMatchName).value_or("")) : "";
  }
  if (name.empty()) return false;
  const size_t length = std::min(name.size(), kMatchNameBytes - 1);
  std::memcpy(out, name.data(), length);
  out[length] = '\0';
  return true;
}

// "avi;mov" from the patterns "*.avi;*.mov" of the type's filter entry.
const char *typeExtensions(FourCC type) {
  static std::string extensions;
  extensions.clear();
  if (const auto entry = filterEntryOf(type)) {
    std::string_view rest = entry->patterns;
    for (;;) {
      const size_t end = rest.find(';');
      std::string_view pattern = rest.substr(0, end);
      if (const size_t dot = pattern.rfind('.'); dot != std::string_view::npos) pattern.remove_prefix(dot + 1);
      if (!extensions.empty()) extensions += ';';
      extensions += pattern;
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  return extensions.c_str();
}

}  // namespace

void rememberMatchName(int16_t fileID, std::string_view name) { matchNames()[fileID] = std::string(name); }

void installDiscoveryAnswers() {
  media::MediaSeams seams = media::mediaSeams();
  seams.pluginMatchName = pluginMatchName;
  seams.typeExtensions = typeExtensions;
  seams.alternateHandler = CheckAltHDLR;
  media::setMediaSeams(seams);
  files::setExtensionTypeLookup(ExtensionToType);
}

}  // namespace luma::plugins
