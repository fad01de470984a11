// A still picture on the external video output: fitted into the output
// frame keeping its shape, on black.
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/video/pixel_aspect_seams.hpp"
#include "lumacore/pixel_aspect.h"
#include "lumacore/pixel_copy.h"

namespace luma::aspect {
namespace {

// These are the handler message codes sent to the composition window; selector 4 goes in the first
// parameter of the size query.
constexpr int32_t kAskOutputSize = 10100, kShowFrame = 10101;
constexpr intptr_t kOutputSizeQuery = 4;
constexpr OSErr kParamErr = -50;

// The window is looked up on every call, so with none open outputSize reports false and show does
// nothing.
class CompWindowOutput final : public VideoOutputWindow {
 public:
  bool outputSize(intptr_t &width, intptr_t &heightWord) override {
    const WindowRef window = GetFirstWind(kCompositionKind);
    if (window == 0) return false;
    HandlerMessage message{kAskOutputSize, 0, {kOutputSizeQuery}};
    Message(window, &message);
    // The reply comes back in parameters 1 and 2 of the same message after Message returns.
    width = message.param[1];
    heightWord = message.param[2];
    return true;
  }
  void show(PPix frame) override {
    const WindowRef window = GetFirstWind(kCompositionKind);
    if (window == 0) return;
    HandlerMessage message{kShowFrame, 0, {reinterpret_cast<intptr_t>(frame)}};
    Message(window, &message);
  }
};

// Set by setVideoOutputWindow; while it is null, output() uses the built-in composition-window
// object.
VideoOutputWindow *gOutput = nullptr;

VideoOutputWindow &output() {
  static CompWindowOutput compWindow;
  return gOutput ? *gOutput : compWindow;
}

// Owns a buffer until the end of the scope.
class OwnedPix {
 public:
  // Holds whatever ppixNew returned and disposes of it when the scope ends, on every return path
  // of VideoOutPixels.
  explicit OwnedPix(const LRect &bounds) : pix_(ppixNew(&bounds)) {}
  ~OwnedPix() { ppixDispose(pix_); }
  OwnedPix(const OwnedPix &) = delete;
  OwnedPix &operator=(const OwnedPix &) = delete;
  PPix get() const { return pix_; }

 private:
  PPix pix_;
};

// The caller's lines in their order into the buffer's storage; any mode but
// 1 reverses the bytes of each pixel.
void copyLines(const void *pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t mode, PPix into) {
  auto *target = static_cast<uint8_t *>(ppixGetPixels(into));
  const int32_t targetRowBytes = ppixGetRowbytes(into);
  const auto *line = static_cast<const uint8_t *>(pixels);
  // The source advances by the caller's rowBytes and the target by the buffer's own row bytes,
  // which may differ; each pixel is 4 bytes.
  for (int32_t y = 0; y < height; ++y, line += rowBytes, target += targetRowBytes) {
    if (mode == 1) {
      std::memcpy(target, line, static_cast<size_t>(width) * 4);
      continue;
    }
    for (int32_t x = 0; x < width; ++x)
      for (int b = 0; b < 4; ++b) target[x * 4 + b] = line[x * 4 + 3 - b];
  }
}

// Where a w x h picture goes in a W x H output, keeping its shape. Shapes
// are compared as height per width in 16.16 fixed point.
LRect fitPicture(int64_t W, int64_t H, int64_t w, int64_t h) {
  if (w == W && h == H) return {0, 0, static_cast<int32_t>(W), static_cast<int32_t>(H)};
  int64_t width = W, height = H;
  // When one side already matches, the other side is kept as is and the picture is only centred.
  if (h == H && w < W) {
    width = w;
  } else if (w == W && h < H) {
    height = h;
  } else {
    // For a 720x480 output, the output shape is 43690. A 640x480 picture gives 49152, which is
    // larger, so width = 480*65536/49152 = 640 and left = 40. A 1280x720 picture gives 36864, so
    // height = 405 and top = 37.
    const int64_t outputShape = H * 65536 / W, pictureShape = h * 65536 / w;
    if (pictureShape < outputShape)
      height = W * pictureShape / 65536;
    else if (pictureShape > outputShape)
      width = H * 65536 / pictureShape;
  }
  const int64_t left = (W - width) / 2, top = (H - height) / 2;
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + width),
          static_cast<int32_t>(top + height)};
}

}  // namespace

// The caller keeps the object alive while it is installed; null restores the composition window.
void setVideoOutputWindow(VideoOutputWindow *output) { gOutput = output; }

}  // namespace luma::aspect

using namespace luma::aspect;

extern "C" {

LUMA_API int16_t VideoOutPixels(const void *pixels, int32_t width, int32_t height, int32_t rowBytes,
                                int32_t mode) {
  intptr_t outputWidth = 0, heightWord = 0;
  if (!output().outputSize(outputWidth, heightWord)) return 0;
  // A width of zero or less from the window is passed back as the result, limited to the 16-bit
  // minimum.
  if (outputWidth <= 0)
    return static_cast<int16_t>(outputWidth < std::numeric_limits<int16_t>::min() ? std::numeric_limits<int16_t>::min()
                                                                                    : outputWidth);
  // Only the low 16 bits of the word carry the height.
  const int64_t outputHeight = heightWord & 0xFFFF;
  // The output's width is a 32-bit field of the buffers.
  if (outputWidth > std::numeric_limits<int32_t>::max() || outputHeight == 0) return 0;
  // Capping the width at a quarter of the 32-bit maximum keeps copyLines' byte counts within
  // range.
  if (!pixels || width <= 0 || height <= 0 || width > std::numeric_limits<int32_t>::max() / 4) return kParamErr;

  // The frame is sized to the output and filled black, and the picture is copied into the fitted
  // rectangle inside it.
  OwnedPix frame(LRect{0, 0, static_cast<int32_t>(outputWidth), static_cast<int32_t>(outputHeight)});
  OwnedPix picture(LRect{0, 0, width, height});
  if (!frame.get() || !picture.get()) return memFullErr;
  ppixFillRect(frame.get(), nullptr, 0x000000);
  copyLines(pixels, width, height, rowBytes, mode, picture.get());
  const LRect placed = fitPicture(outputWidth, outputHeight, width, height);
  // On a copy error that error is returned and nothing is shown.
  if (const OSErr error = ppixCopy(picture.get(), frame.get(), nullptr, &placed, 0, nullptr)) return error;
  output().show(frame.get());
  return 0;
}

LUMA_API int16_t VideoOutPPix(PPix pix) {
  if (!pix) return kParamErr;
  LRect bounds;
  ppixGetBounds(pix, &bounds);
  // The buffer's own pixels and row bytes are passed with mode 1, so the bytes are copied
  // unchanged.
  return VideoOutPixels(ppixGetPixels(pix), bounds.right - bounds.left, bounds.bottom - bounds.top,
                        ppixGetRowbytes(pix), 1);
}

}  // extern "C"
