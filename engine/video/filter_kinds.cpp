#include "engine/video/filter_kinds.hpp"

#include "engine/plugins/module_resources.hpp"
#include "engine/plugins/plugin_kinds.hpp"
#include "lumacore/media_files.h"

namespace luma::filters {

std::optional<FilterKind> filterKindOf(int16_t module) {
  namespace kind = plugins::kind;
  const FourCC fileType = GetFileTypeID(module);
  // Module files of these types are no system modules: their type says it.
  if (fileType == kind::kCompositingFilter) return FilterKind::Compositing;
  if (fileType == kind::kImageEditorFilter) return FilterKind::ImageEditor;
  const plugins::ModuleResources resources(module);
  if (!resources) return std::nullopt;
  // The first filter kind it declares decides, so that a module of several
  // kinds is called as it names itself first.
  for (const FourCC declared : plugins::declaredKinds(resources)) {
    if (declared == kind::kVideoFilter) return FilterKind::Video;
    if (declared == kind::kAudioFilter) return FilterKind::Audio;
    if (declared == kind::kCompositingFilter) return FilterKind::Compositing;
    if (declared == kind::kImageEditorFilter) return FilterKind::ImageEditor;
  }
  return FilterKind::Video;
}

}  // namespace luma::filters
