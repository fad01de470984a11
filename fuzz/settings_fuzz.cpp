// A settings image as any bytes (the preferences file holds them): the
// first byte chooses the kind of output, the rest is the image (cut or
// padded with zeros to its size). The image is read into a block and
// validated against our compiler's three units and an outside compiler
// with odd limits. Afterwards every value an export divides by or sizes
// buffers from must be usable, and the block must pack to an image that
// reads back to itself.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lumacore/clips.h"
#include "lumacore/compilers.h"
#include "lumacore/globals.h"
#include "lumacore/memory.h"
#include "lumacore/project_settings.h"

// What the validation asks of other modules, answered without them: the
// video standard's string, an exported clip's tracks, and the record
// modules (none installed).
namespace luma {
std::string indexedString(int16_t, int16_t) { return "NTSC"; }
}  // namespace luma
extern "C" int16_t ScClipFlags(int32_t clipID) { return static_cast<int16_t>(clipID & 3); }
extern "C" int16_t recmodRectifyAudio(FourCC, FourCC, FourCC, int32_t *, int32_t *) { return -1; }

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

template <typename Record>
void append(int32_t slot, const Record &record) {
  auto table = reinterpret_cast<Handle>(GetAGlobal(slot));
  if (table == nullptr) SetAGlobal(slot, reinterpret_cast<intptr_t>(table = NewHandle(0)));
  require(PtrAndHand(&record, table, sizeof record) == noErr);
}

void addCompiler(int16_t fileNumber, FourCC fileType, FourCC classID, int32_t depthMask, int32_t minSide,
                 int32_t maxSide, bool fixedRate, bool audio) {
  CompilerRec compiler{};
  compiler.fileNumber = fileNumber;
  compiler.fileType = fileType;
  compiler.classID = classID;
  append(kSlotCompilerList, compiler);
  if (depthMask != 0) {
    CompilerSubtypeRec subtype{};
    subtype.fileNumber = fileNumber;
    subtype.subtype = LUMA_FOURCC('R', 'A', 'W', ' ');
    subtype.depthMask = depthMask;
    subtype.minWidth = subtype.minHeight = minSide;
    subtype.maxWidth = subtype.maxHeight = maxSide;
    subtype.fixedRate = fixedRate;
    subtype.fixedScale = 30000;
    subtype.fixedSampleSize = 1001;
    subtype.fileType = fileType;
    subtype.classID = classID;
    append(kSlotCompilerSubtypes, subtype);
  }
  if (audio) {
    CompilerAudioRec compressor{};
    compressor.fileNumber = fileNumber;
    compressor.code = LUMA_FOURCC('R', 'A', 'W', ' ');
    compressor.fileType = fileType;
    compressor.classID = classID;
    append(kSlotCompilerAudioList, compressor);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  InitMemoryMgr();
  SetupGlobals();
  const FourCC any = LUMA_FOURCC('?', '?', '?', '?');
  addCompiler(1, LUMA_FOURCC('A', 'V', 'I', 'V'), any, 32 | kSubtypeDepth24, 1, 4000, false, true);
  addCompiler(1, LUMA_FOURCC('W', 'A', 'V', 'E'), any, 0, 0, 0, false, true);
  addCompiler(1, LUMA_FOURCC('B', 'M', 'P', ' '), any, 32 | kSubtypeDepth24, 1, 4000, false, false);
  // Limits an outside compiler may report: a minimum above its maximum.
  addCompiler(2, LUMA_FOURCC('A', 'V', 'I', 'V'), LUMA_FOURCC('O', 'D', 'D', ' '), 8, 700, 300, true, true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  uint8_t image[kSettingsImageBytes] = {};
  std::memcpy(image, data + 1, std::min(size - 1, sizeof image));
  const int32_t kind = data[0] % 7;  // the five kinds and two unknown ones

  Handle block = NewHandleClear(static_cast<int32_t>(sizeof(ProjectSettings)));
  require(block != nullptr);
  require(psetUnpackSettingsImage(image, block) == noErr);
  ProjectSettings &s = *reinterpret_cast<ProjectSettings *>(*block);
  s.exportrun.clipID = data[0] >> 6;  // a clip of no, video, audio or both tracks
  const int32_t result = psetValidateProjectSettings(block, kind);
  require(result == 0 || result == kSettingsNoCompiler);
  require(s.general.scale > 0 && s.general.samplesize > 0 && s.video.scale > 0 && s.video.samplesize > 0);
  require(s.video.quality == -1 || (s.video.quality >= 0 && s.video.quality <= 100));
  if (result == 0) {
    require(s.video.width >= 1 && s.video.width <= 4000 && s.video.height >= 1 && s.video.height <= 4000);
    require(s.audio.audrate > 0 && s.audio.audrate <= 1000000);
    require((s.audio.audsamplesize == 0 || s.audio.audsamplesize == 1) && s.audio.audstereo <= 1);
    require(s.video.depth == 0 || psetDepthInMask(s.video.depth, 0x7FFFFFFF));
  }

  uint8_t packed[kSettingsImageBytes], again[kSettingsImageBytes];
  require(psetPackSettingsImage(block, packed) == noErr);
  require(psetUnpackSettingsImage(packed, block) == noErr);
  require(psetPackSettingsImage(block, again) == noErr);
  require(std::memcmp(packed, again, sizeof packed) == 0);
  psetDisposeProjectSettings(block);
  return 0;
}
