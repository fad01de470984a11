// The exported calls that make, check, flush, rewind and close streams.
#include "engine/persist/proj_stream.hpp"
#include "lumacore/files.h"
#include "lumacore/memory.h"

using luma::persist::openStream;
using luma::persist::streamState;

namespace {

Handle create(const ProjBufSpec *spec, bool truncate) {
  // A null spec returns null without opening anything. Otherwise the spec's fields and the
  // truncate choice go straight to openStream.
  if (!spec) return nullptr;
  return openStream(spec->refNum, spec->memory, spec->bufferSize, spec->mode, truncate);
}

}  // namespace

extern "C" {

// Always opens with truncation.
Handle CreateProjBufHand(const ProjBufSpec *spec) { return create(spec, true); }

Handle CreateProjBufHandWrite(const ProjBufSpec *spec) {
  // Only write-mode specs are accepted, and the stream opens without truncation. A null spec
  // passes this test and gets null from create.
  if (spec && spec->mode != kProjBufWrite) return nullptr;
  return create(spec, false);
}

OSErr CheckProjBufHand(Handle stream) {
  const luma::persist::StreamState *state = streamState(stream);
  // Succeeds only when the stream has state, a buffer and a non-null master pointer. Otherwise it
  // reports the memory manager's last error, or nilHandleErr when that error is noErr.
  if (state && state->buffer && *state->buffer) return noErr;
  const OSErr memory = MemError();
  return memory != noErr ? memory : OSErr{nilHandleErr};
}

OSErr CloseProjBufHand(Handle stream) { return luma::persist::closeStream(stream); }

OSErr WriteAll(Handle stream) {
  auto out = luma::persist::streamFor(stream, kProjBufWrite);
  if (!out) return paramErr;
  out->flush();
  return out->error();
}

OSErr ResetFile(Handle stream) {
  auto in = luma::persist::streamFor(stream, kProjBufRead);
  if (!in) return paramErr;
  // After seeking to the start, ensure(1) asks for at least the first byte. Any failure from the
  // seek or the refill shows in error().
  in->seek(0);
  in->ensure(1);
  return in->error();
}

void SetProjBufOwner(Handle stream, FourCC kind) {
  if (luma::persist::StreamState *state = streamState(stream)) state->owner = kind;
}

void SetProjBufSaveLists(Handle stream, Handle clipList, Handle fileList) {
  if (luma::persist::StreamState *state = streamState(stream)) {
    state->saveClips = clipList;
    state->saveFiles = fileList;
  }
}

FourCC GetProjBufOwner(Handle stream) {
  const luma::persist::StreamState *state = streamState(stream);
  // Streams without state report owner 0.
  return state ? state->owner : 0;
}

}  // extern "C"
