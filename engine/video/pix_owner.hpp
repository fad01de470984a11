// A pixel buffer owned for a scope: disposed when the owner goes.
#pragma once

#include <memory>
#include <type_traits>

#include "lumacore/ppix.h"

namespace luma::video {

struct PixDisposer {
  void operator()(std::remove_pointer_t<PPix> *pix) const { ppixDispose(pix); }
};
using PixOwner = std::unique_ptr<std::remove_pointer_t<PPix>, PixDisposer>;

}  // namespace luma::video
