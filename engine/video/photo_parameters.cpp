/*
 * Splits a filter's parameter block into the host's header and the module's bytes, and joins them
 * again after the module runs. The constructor copies the bytes after the header (of the block
 * itself, or of a CompSpec's first keyframe) into a fresh handle that forModule hands out.
 * writeBack is called once, after the module's call: it puts the host header back in front of
 * whatever handle the module left and stores the result in place. The destructor disposes the
 * module handle only if writeBack never took it over.
 */
#include "engine/video/photo_parameters.hpp"

#include <cstring>
#include <span>
#include <vector>

#include "engine/video/spec_rules.hpp"
#include "lumacore/parameter_specs.h"

namespace luma::filters {
namespace {

// A null handle or null master pointer gives an empty span; a negative size is clamped to 0.
std::span<const uint8_t> bytesOf(Handle h) {
  if (h == nullptr || *h == nullptr) return {};
  return {reinterpret_cast<const uint8_t *>(*h), static_cast<size_t>(std::max(GetHandleSize(h), 0))};
}

Handle handleOf(std::span<const uint8_t> bytes) {
  // An empty span still gets a zero-length handle; the copy is skipped then.
  Handle h = NewHandle(static_cast<int32_t>(bytes.size()));
  if (h != nullptr && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// The header of a block, at most its size.
size_t headerOf(std::span<const uint8_t> block) {
  // Clamped so that a block shorter than its claimed header yields no module bytes rather than a
  // span past its end.
  return std::min(specs::imageEditorHeaderBytes(block), block.size());
}

// Header then the module's bytes, in a new handle.
Handle joined(std::span<const uint8_t> header, std::span<const uint8_t> bytes) {
  std::vector<uint8_t> block(header.begin(), header.end());
  block.insert(block.end(), bytes.begin(), bytes.end());
  return handleOf(block);
}

}  // namespace

EditorParameters::EditorParameters(Handle recordParameters) : original_(recordParameters) {
  if (recordParameters == nullptr) return;
  // For a keyframed CompSpec the first keyframe's block is read; that copy is disposed once the
  // module bytes are taken.
  keyframes_ = IsVariable(recordParameters) != 0;
  Handle block = keyframes_ ? GetSingleSpec(recordParameters, 0, nullptr) : recordParameters;
  const std::span<const uint8_t> bytes = bytesOf(block);
  // module_ stays null when the allocation fails, and the module then gets no parameters.
  module_ = handleOf(bytes.subspan(headerOf(bytes)));
  if (keyframes_) DisposeSingleSpec(block);
}

EditorParameters::~EditorParameters() { DisposeHandle(module_); }

Handle EditorParameters::writeBack(Handle left) {
  // A module that replaces the handle disposes the one it was given.
  module_ = nullptr;
  // A module that left no handle leaves the record's parameters as they were.
  if (left == nullptr) return original_;
  const std::span<const uint8_t> moduleBytes = bytesOf(left);
  const uint8_t noHeader[4] = {};
  Handle result = original_;
  if (keyframes_) {
    SingleSpec first = GetSingleSpec(original_, 0, nullptr);
    const std::span<const uint8_t> firstBytes = bytesOf(first);
    // The first keyframe's own header is kept, and the new block replaces that keyframe at its
    // existing time.
    Handle block = joined(firstBytes.first(headerOf(firstBytes)), moduleBytes);
    if (block != nullptr) ReplaceSingleSpec(original_, block, 0, GetSingleSpecTime(original_, 0));
    DisposeHandle(block);
    DisposeSingleSpec(first);
  } else if (original_ != nullptr) {
    const std::span<const uint8_t> oldBytes = bytesOf(original_);
    const std::vector<uint8_t> header(oldBytes.begin(), oldBytes.begin() + static_cast<ptrdiff_t>(headerOf(oldBytes)));
    Handle block = joined(header, moduleBytes);
    // An empty block holds no data to copy (both pointers are null then).
    if (block != nullptr && SetHandleSize(original_, GetHandleSize(block)) == 0 && GetHandleSize(block) > 0)
      std::memcpy(*original_, *block, static_cast<size_t>(GetHandleSize(block)));
    DisposeHandle(block);
  } else {
    // A filter that had no parameters gets a new block with a zeroed 4-byte header.
    result = joined(noHeader, moduleBytes);
  }
  // The module's handle is always disposed here, whichever branch stored its bytes.
  DisposeHandle(left);
  return result;
}

}  // namespace luma::filters
