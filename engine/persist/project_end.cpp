// The section that ends a whole project: "PEND" with the bytes before it.
#include "engine/persist/project_descriptors.hpp"
#include "engine/persist/project_sections.hpp"
#include "engine/persist/proj_stream.hpp"

using namespace luma::persist;

namespace {

constexpr FourCC kEndTag = LUMA_FOURCC('P', 'E', 'N', 'D');

}  // namespace

extern "C" {

OSErr WriteProjEnd(Handle stream) {
  auto out = streamFor(stream, kProjBufWrite);
  if (!out) return paramErr;
  const int64_t before = out->tell();
  if (before > INT32_MAX) return paramErr;
  return writeValueSection(stream, kEndTag, "bytes", 'L', static_cast<int32_t>(before));
}

OSErr CheckProjEnd(Handle stream) {
  auto in = streamFor(stream, kProjBufRead);
  if (!in) return paramErr;
  const int64_t start = in->tell();
  OSErr error = kPackShortSection;
  if (SearchType(stream, kEndTag) && CountIndexTags(stream, kEndTag) == 1) {
    const int64_t header = in->tell();
    int32_t bytes = -1;
    if (readValueSection(stream, kEndTag, 'L', &bytes) == noErr && bytes == header && in->remaining() == 0) {
      error = noErr;
    }
  }
  in->seek(start);
  return sectionFailed(kEndTag, error);
}

}  // extern "C"
