#include "engine/video/filter_kinds.hpp"

#include "engine/plugins/module_resources.hpp"
#include "engine/plugins/plugin_kinds.hpp"
#include "engine/video/filter_list.hpp"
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

extern "C" Boolean ListHasActiveLXFilter(Handle filterList) {
  using namespace luma::filters;
  for (int32_t i = 0; i < filterCount(filterList); ++i) {
    const FilterFields fields = *filterAt(filterList, i);
    if (fields.shy == 0 && filterKindOf(fields.module) == FilterKind::Compositing) return 1;
  }
  return 0;
}
