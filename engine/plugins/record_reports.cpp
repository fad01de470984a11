#include "engine/plugins/record_reports.hpp"

#include <algorithm>

#include "engine/plugins/reported_text.hpp"

namespace luma::records {
namespace {

constexpr int32_t kFallbackRate = 44100;

// The form to ask for when the request is not offered: 16-bit stereo when
// offered, else the richest form the entry offers.
int32_t preferredForm(int32_t offered) {
  for (const int32_t form :
       {kCaptureAudio16BitStereo, kCaptureAudio16BitMono, kCaptureAudio8BitStereo, kCaptureAudio8BitMono}) {
    if ((offered & form) != 0) return form;
  }
  return 0;
}

}  // namespace

void settleModule(RecordModuleRec &record, int32_t identity, std::string_view fileText) {
  record.identity = identity;
  plugins::settleReportedText(record.name, fileText);
}

void settleFormat(RecordFormatRec &record, int32_t identity, std::string_view rawName) {
  record.moduleIdentity = identity;
  const bool raw = record.formatCode == static_cast<FourCC>(kRawCaptureFormat);
  plugins::settleReportedText(record.name, raw ? rawName : std::string_view{});
}

int32_t keptAudioCount(const RecordFormatRec &record) {
  if (record.audioFormats == nullptr) return 0;
  return std::clamp<int32_t>(record.audioFormatCount, 0, kMaxCaptureAudioFormats);
}

bool rectifyCaptureAudio(std::span<const RecordAudioFormat> offered, int32_t &flags, int32_t &rate) {
  if (offered.empty()) return true;
  const bool met = std::any_of(offered.begin(), offered.end(), [&](const RecordAudioFormat &entry) {
    return (entry.rate == rate || entry.rate == kAnyCaptureRate) && (entry.flags & flags) != 0;
  });
  if (met) return true;
  const RecordAudioFormat &first = offered.front();
  // An entry that offers no form of the four leaves the request's form.
  if (const int32_t form = preferredForm(first.flags); form != 0) flags = form;
  rate = first.rate == kAnyCaptureRate ? kFallbackRate : first.rate;
  return false;
}

}  // namespace luma::records
