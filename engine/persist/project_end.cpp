// The section that ends a whole project: "PEND" with complete=1. Only its
// presence at the end counts, so a project stays editable as text.
#include "engine/persist/project_descriptors.hpp"
#include "engine/persist/project_sections.hpp"
#include "engine/persist/proj_stream.hpp"
#include "engine/persist/sections.hpp"

using namespace luma::persist;

namespace {

constexpr FourCC kEndTag = LUMA_FOURCC('P', 'E', 'N', 'D');
constexpr int32_t kComplete = 1;

}  // namespace

extern "C" {

OSErr WriteProjEnd(Handle stream) { return writeValueSection(stream, kEndTag, "complete", 'L', kComplete); }

OSErr CheckProjEnd(Handle stream) {
  auto in = streamFor(stream, kProjBufRead);
  if (!in) return paramErr;
  const int64_t start = in->tell();
  OSErr error = kPackShortSection;
  if (SearchType(stream, kEndTag) && CountIndexTags(stream, kEndTag) == 1) {
    int32_t complete = 0;
    if (readValueSection(stream, kEndTag, 'L', &complete) == noErr && complete == kComplete &&
        in->remaining() == 0) {
      error = noErr;
    }
  }
  in->seek(start);
  return sectionFailed(kEndTag, error);
}

}  // extern "C"
