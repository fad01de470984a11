// The value lines of the tagged settings stream: each call writes or reads
// one line of the stream it is given.
#pragma once

#include <cstdint>

#include "engine/persist/proj_stream.hpp"
#include "engine/persist/sections.hpp"
#include "lumacore/files.h"

namespace luma::persist {

// name=value and the line end; value(out) writes the value.
template <typename Value>
OSErr writeValueLine(Handle stream, const char *name, Value value) {
  auto out = streamFor(stream, kProjBufWrite);
  if (!out) return paramErr;
  if (name && *name) {
    out->put(name);
    out->put('=');
  }
  value(*out);
  out->putEOL();
  return out->error();
}

// Skips the line's name, lets value(in) read the value and moves to the
// next line. The result is value's; a failure of the stream after the
// value is whole shows at the next call.
template <typename Value>
OSErr readValueLine(Handle stream, Value value) {
  auto in = streamFor(stream, kProjBufRead);
  if (!in) return paramErr;
  if (!atValueLine(*in)) return in->errorOr(kPackShortSection);
  in->skipName();
  const OSErr error = value(*in);
  in->skipLine();
  return error;
}

// A field of count elements of the code at data, as a record holds it.
OSErr writeKeyLine(Handle stream, const char *name, char code, int32_t count, const void *data);
OSErr readKeyLine(Handle stream, char code, int32_t count, void *data);

}  // namespace luma::persist
