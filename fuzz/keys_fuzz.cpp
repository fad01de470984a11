// Keys and kernels given what damaged projects and plug-ins can hand them:
// any bytes as a track item's key settings (key type, garbage corners,
// smoothing passes, matte file), any opacity, pictures, mattes and masks of
// different small sizes, any convolution kernel on both instruction paths,
// any gamma, blur radius and compositing mode. The sanitizers catch any
// read or write outside the pictures, the exact-size mask or the tables;
// the vectorised key rules must give the scalar rules' bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/video/key_lanes.hpp"

#include "engine/video/ppix_header.hpp"
#include "lumacore/globals.h"
#include "lumacore/image_kernels.h"
#include "lumacore/keys.h"
#include "lumacore/memory.h"

namespace {

// Owns one picture made by ppixNew, or by ppixNew8 when eight is set, and fills it from the input
// bytes; copying is deleted so that the destructor disposes each picture only once.
struct Picture {
  PPix pix = nullptr;
  explicit Picture(int32_t width, int32_t height, const std::vector<uint8_t> &bytes, size_t offset,
                   bool eight = false) {
    const LRect bounds{0, 0, width, height};
    pix = eight ? ppixNew8(&bounds) : ppixNew(&bounds);
    if (!pix) return;
    const luma::video::PixView v = luma::video::pixView(pix);
    const size_t lineBytes = static_cast<size_t>(width) * (eight ? 1 : 4);
    for (int32_t y = 0; y < height; ++y)
      for (size_t i = 0; i < lineBytes; ++i)
        v.line(y)[i] = bytes.empty() ? 0 : bytes[(offset + static_cast<size_t>(y) * lineBytes + i) % bytes.size()];
  }
  ~Picture() { ppixDispose(pix); }
  Picture(const Picture &) = delete;
  Picture &operator=(const Picture &) = delete;
};

// The vectorised rules give the scalar rule's bytes, mask included, for
// whatever the item and the pixels hold.
void compareVectorRules(const std::vector<uint8_t> &item, int32_t opacity, const std::vector<uint8_t> &pixels) {
  using namespace luma::keys;
  const KeySettings settings = readKeySettings(*reinterpret_cast<const TrackItem *>(item.data()));
  const auto tables = startupTables();
  // The pixels are split into two lines of width words, source then destination, so fewer than 8
  // bytes cannot make one pixel each. With 20 bytes, width is 2: bytes 0 to 7 are the source, 8 to
  // 15 the destination, and the last 4 go unused.
  if (!tables || !vectorLineProc(settings.type, luma::video::KernelIsa::Baseline) || pixels.size() < 8) return;
  const size_t width = pixels.size() / 8;
  std::vector<uint32_t> src(width), dst(width);
  std::memcpy(src.data(), pixels.data(), width * 4);
  std::memcpy(dst.data(), pixels.data() + width * 4, width * 4);
  for (const bool writeMask : {false, true}) {
    KeyCall call;
    // The opacity is clamped to 0 to 65535 before the unsigned cast, so a negative input becomes 0
    // rather than wrapping.
    prepareKeyCall(call, settings, *tables, static_cast<uint32_t>(std::clamp(opacity, 0, 65535)), writeMask);
    // Every rule starts from the same copy of dst, because each rule writes into the line it is
    // given.
    std::vector<uint32_t> want = dst;
    std::vector<uint8_t> wantMask(width), gotMask(width);
    referenceLineProc(settings.type)(call,
                                     {src.data(), want.data(), nullptr, wantMask.data(), static_cast<int32_t>(width)});
    for (const auto isa : {luma::video::KernelIsa::Baseline, luma::video::KernelIsa::Avx2}) {
      const KeyLineProc proc = vectorLineProc(settings.type, isa);
      // A path with no rule for this key type is skipped, not compared.
      if (!proc) continue;
      std::vector<uint32_t> got = dst;
      proc(call, {src.data(), got.data(), nullptr, gotMask.data(), static_cast<int32_t>(width)});
      // The masks are compared only on the pass that asks for them to be written.
      if (got != want || (writeMask && gotMask != wantMask)) std::abort();
    }
  }
}

}  // namespace

// The memory manager and the globals are set up once, before the first input.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  InitMemoryMgr();
  SetupGlobals();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<uint8_t> item = input.ConsumeBytes<uint8_t>(sizeof(TrackItem));
  // A short input is padded with zeros, so the item is always a whole TrackItem.
  item.resize(sizeof(TrackItem), 0);
  ConvolutionKernel kernel{};
  const std::vector<uint8_t> kernelBytes = input.ConsumeBytes<uint8_t>(sizeof kernel);
  if (!kernelBytes.empty()) std::memcpy(&kernel, kernelBytes.data(), kernelBytes.size());
  const int32_t opacity = input.ConsumeIntegral<int32_t>();
  const auto side = [&] { return input.ConsumeIntegralInRange<int32_t>(1, 24); };
  const int32_t sw = side(), sh = side(), dw = side(), dh = side(), mw = side(), mh = side();
  const bool withMatte = input.ConsumeBool(), withMask = input.ConsumeBool(), lanes = input.ConsumeBool();
  const int32_t gamma = input.ConsumeIntegral<int32_t>();
  const int32_t imposeMode = input.ConsumeIntegral<int32_t>();
  // The radius is in sixteenths: -100 to 40000 gives -6.25 to 2500.
  const double radius = input.ConsumeIntegralInRange<int32_t>(-100, 40000) / 16.0;
  const bool fields = input.ConsumeBool();
  const std::vector<uint8_t> pixels = input.ConsumeRemainingBytes<uint8_t>();

  // Offsets 0, 7 and 13 keep the three pictures from starting on the same bytes.
  Picture src(sw, sh, pixels, 0), dst(dw, dh, pixels, 7), matte(mw, mh, pixels, 13);
  if (!src.pix || !dst.pix || !matte.pix) return 0;
  // The mask holds exactly dw times dh bytes, so the sanitizers report any write past it.
  std::vector<uint8_t> mask(static_cast<size_t>(dw) * static_cast<size_t>(dh), 0x55);
  DoImageKey(src.pix, dst.pix, withMatte ? matte.pix : nullptr, withMask ? mask.data() : nullptr, opacity,
             reinterpret_cast<const TrackItem *>(item.data()));

  compareVectorRules(item, opacity, pixels);

  // The input sets this global, so the kernels below can take either instruction path.
  SetAGlobal(kSlotUseMultimediaSet, lanes);
  const luma::video::PixView s = luma::video::pixView(src.pix), d = luma::video::pixView(dst.pix);
  // These calls take a single row size and a single frame size for both pictures, so they run only
  // when the sizes match.
  if (sw == dw && sh == dh) {
    Convolve3x3(s.base, d.base, &kernel, d.rowBytes, dw, dh);
    DoMedian(src.pix, dst.pix);
  }
  Convolve3x3(d.base, d.base, &kernel, d.rowBytes, dw, dh);
  DoBlur(dst.pix, dst.pix);
  DoGamma(dst.pix, gamma);
  std::vector<ImposeLevel> table(256);
  for (size_t k = 0; k < table.size(); ++k)
    table[k] = {pixels.empty() ? uint8_t{0} : pixels[k % pixels.size()], static_cast<uint8_t>(k)};
  // The impose call needs equal widths and covers only as many lines as the shorter picture has.
  if (sw == dw) DoNewImpose(imposeMode, s.base, d.base, d.rowBytes, dw, std::min(sh, dh), table.data());

  // An 8-bit picture, filled from offset 3, serves as the mask that is blurred.
  Picture maskPix(mw, mh, pixels, 3, true);
  if (maskPix.pix) ppixBlurMask(maskPix.pix, radius, fields);
  return 0;
}
