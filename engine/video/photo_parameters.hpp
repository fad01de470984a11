// An image-editor filter's parameters: the block of its CompSpec starts with
// the host's own header (4 bytes when the block's first 32-bit word is 0, 2
// or 5, 8 when it is 1 or 3); the module sees only the bytes after it.
#pragma once

#include "lumacore/memory.h"

namespace luma::filters {

class EditorParameters {
 public:
  // The module's bytes of the record's parameters: a block's bytes after its
  // header, or for a CompSpec those of its first keyframe. Null parameters
  // give the module none.
  explicit EditorParameters(Handle recordParameters);
  ~EditorParameters();
  EditorParameters(const EditorParameters &) = delete;
  EditorParameters &operator=(const EditorParameters &) = delete;

  // The handle the module gets; 0 without memory or parameters.
  Handle forModule() const { return module_; }

  // What the module left (the handle it holds after its call; a module that
  // replaces it disposes the one it was given) goes back behind the header: into the block, into the
  // CompSpec's first keyframe, or, for a filter that had none, into a new
  // block with a 4-byte header, which is returned. The module's handle is
  // disposed. Returns the record's parameters.
  Handle writeBack(Handle left);

 private:
  Handle original_;
  Handle module_ = nullptr;
  bool keyframes_ = false;
};

}  // namespace luma::filters
