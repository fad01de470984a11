// Section headers and the calls that move between sections.
#include "engine/persist/sections.hpp"

#include "engine/persist/value_io.hpp"
#include "lumacore/files.h"

namespace luma::persist {

// A header is one line: "[", the tag as writeCode writes it, and "]". Stream errors are left for
// the caller to read.
void writeHeader(ProjStream &out, FourCC tag) {
  out.put('[');
  writeCode(out, tag);
  out.put(']');
  out.putEOL();
}

bool findHeader(ProjStream &in, std::optional<FourCC> wanted, FourCC *found) {
  const int64_t start = in.tell();
  // atHeader is tried at the start of each line before skipping it, so a header on the current
  // line is found at once.
  while (!in.atEnd()) {
    FourCC tag = 0;
    if (in.atHeader(&tag) && (!wanted || tag == *wanted)) {
      if (found) *found = tag;
      return true;
    }
    in.skipLine();
  }
  // When nothing matches, the reader goes back to where the search began.
  in.seek(start);
  return false;
}

bool atValueLine(ProjStream &in) { return !in.atEnd() && !in.atHeader(); }

}  // namespace luma::persist

using luma::persist::findHeader;
using luma::persist::streamFor;

extern "C" {

OSErr WriteTag(FourCC tag, Handle stream) {
  auto out = streamFor(stream, kProjBufWrite);
  if (!out) return paramErr;
  luma::persist::writeHeader(*out, tag);
  return out->error();
}

OSErr WriteEOL(Handle stream) {
  auto out = streamFor(stream, kProjBufWrite);
  if (!out) return paramErr;
  out->putEOL();
  return out->error();
}

Boolean FindStruct(Handle stream, FourCC tag) {
  auto in = streamFor(stream, kProjBufRead);
  // A match leaves the position on the header line itself, so the caller still has to skip that
  // line.
  return in && findHeader(*in, tag);
}

Boolean GetStructInfo(Handle stream, FourCC *tag) {
  auto in = streamFor(stream, kProjBufRead);
  FourCC found = 0;
  const bool any = in && findHeader(*in, std::nullopt, &found);
  // When no header is found, *tag is set to 0.
  if (tag) *tag = found;
  return any;
}

Boolean SeekNextStruct(Handle stream, FourCC *tag) {
  auto in = streamFor(stream, kProjBufRead);
  FourCC found = 0;
  bool any = false;
  if (in) {
    const int64_t start = in->tell();
    // The current line is skipped first so that a header at the position is not found again. If
    // nothing follows, the position goes back before the skip.
    in->skipLine();
    any = findHeader(*in, std::nullopt, &found);
    if (!any) in->seek(start);
  }
  if (tag) *tag = found;
  return any;
}

}  // extern "C"
