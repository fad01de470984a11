/*
 * Prepares each subtype and audio-compressor record before the compiler's start-up list call and
 * repairs it afterwards. Prefill zeroes the record, stamps the owning compiler's file number, file
 * type and class, and sets the code to the end marker, so that a record the compiler leaves
 * untouched ends the list. For subtypes it also writes defaults such as frame bounds from 1 to
 * kCompilerMaxFrameSize. Settle stamps the owner again, ends the name and gives it its default,
 * and clamps sizes and quality; settleCompiler does the same for the compiler record itself.
 */
#include "engine/plugins/compiler_reports.hpp"

#include <cstring>

#include "engine/plugins/reported_text.hpp"

namespace luma::compilers {
namespace {

using plugins::settleReportedText;

// The owner's fields: a subtype or compressor stays findable under the
// compiler that reported it, whatever the compiler wrote there.
template <class Record>
void ownedBy(Record &record, const CompilerRec &compiler) {
  record.fileNumber = compiler.fileNumber;
  record.fileType = compiler.fileType;
  record.classID = compiler.classID;
}

std::string_view defaultName(FourCC code, std::string_view rawName) {
  // Only the raw code has a default name; every other code is given an empty one.
  return code == kRawSubtype ? rawName : std::string_view{};
}

}  // namespace

void settleCompiler(CompilerRec &record, int16_t fileNumber, int32_t unit, std::string_view moduleName) {
  // The host calls the compiler by this number later: a compiler must not
  // be able to point it at another module.
  record.fileNumber = fileNumber;
  record.unitIndex = unit;
  settleReportedText(record.name, moduleName);
}

void prefillSubtype(CompilerSubtypeRec &record, const CompilerRec &compiler) {
  std::memset(&record, 0, sizeof record);
  ownedBy(record, compiler);
  record.subtype = kEndOfCompilerList;
  record.depthMask = kDefaultDepthMask;
  record.long269 = kPresetLong269;
  record.long273 = 1;
  record.minWidth = 1;
  record.minHeight = 1;
  record.maxWidth = kCompilerMaxFrameSize;
  record.maxHeight = kCompilerMaxFrameSize;
  record.defaultQuality = kNoDefaultQuality;
  record.long311 = kPresetLong311;
}

void settleSubtype(CompilerSubtypeRec &record, const CompilerRec &compiler, std::string_view rawName) {
  ownedBy(record, compiler);
  settleReportedText(record.name, defaultName(record.subtype, rawName));
  // A minimum of zero or below becomes 1. A maximum of zero or below, or above
  // kCompilerMaxFrameSize, becomes kCompilerMaxFrameSize, so a maxWidth of 0 and one of the limit
  // plus 1 both end up at the limit.
  const auto atLeastOne = [](int32_t value) { return value <= 0 ? 1 : value; };
  const auto withinMax = [](int32_t value) {
    return value <= 0 || value > kCompilerMaxFrameSize ? kCompilerMaxFrameSize : value;
  };
  record.long273 = atLeastOne(record.long273);
  record.minWidth = atLeastOne(record.minWidth);
  record.minHeight = atLeastOne(record.minHeight);
  record.maxWidth = withinMax(record.maxWidth);
  record.maxHeight = withinMax(record.maxHeight);
  // The fixed rate is kept only when both scale and sample size are positive; otherwise it is
  // cleared to 0.
  if (record.fixedScale <= 0 || record.fixedSampleSize <= 0) record.fixedRate = 0;
  // kNoDefaultQuality passes untouched; any other value outside 0 to 100, such as -5 or 150,
  // becomes 100.
  if (record.defaultQuality != kNoDefaultQuality && (record.defaultQuality < 0 || record.defaultQuality > kMaxQuality))
    record.defaultQuality = kMaxQuality;
}

void prefillAudio(CompilerAudioRec &record, const CompilerRec &compiler) {
  std::memset(&record, 0, sizeof record);
  ownedBy(record, compiler);
  record.code = kEndOfCompilerList;
}

void settleAudio(CompilerAudioRec &record, const CompilerRec &compiler, std::string_view rawName) {
  ownedBy(record, compiler);
  settleReportedText(record.name, defaultName(record.code, rawName));
}

}  // namespace luma::compilers
