// What compiler and record modules report at start-up, as any bytes: the
// first byte picks the record (compiler, subtype, audio compressor, record
// module, capture format, or a capture format's audio list with a
// request), the rest fills it as the module left it. The engine's
// corrections must leave every name ended within its field, every value
// within its range and the owner's fields its own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/plugins/compiler_reports.hpp"
#include "engine/plugins/record_reports.hpp"

namespace {

template <class Record>
Record recordFrom(const uint8_t *data, size_t size) {
  Record record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(&record, data, std::min(size, sizeof record));
  return record;
}

void require(bool condition) {
  if (!condition) std::abort();
}

template <size_t N>
void requireEnded(const char (&field)[N]) {
  require(std::memchr(field, 0, N) != nullptr);
}

CompilerRec owner() {
  CompilerRec compiler;
  std::memset(&compiler, 0, sizeof compiler);
  compiler.fileNumber = 12;
  compiler.fileType = LUMA_FOURCC('A', 'V', 'I', 'V');
  compiler.classID = kAnyClassID;
  return compiler;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace luma;
  if (size == 0) return 0;
  const uint8_t *bytes = data + 1;
  const size_t left = size - 1;
  const CompilerRec compiler = owner();
  switch (data[0] % 6) {
    case 0: {
      auto record = recordFrom<CompilerRec>(bytes, left);
      compilers::settleCompiler(record, 12, 3, "Module");
      requireEnded(record.name);
      require(record.fileNumber == 12 && record.unitIndex == 3 && record.name[0] != '\0');
      break;
    }
    case 1: {
      auto record = recordFrom<CompilerSubtypeRec>(bytes, left);
      compilers::settleSubtype(record, compiler, "Uncompressed");
      requireEnded(record.name);
      require(record.fileNumber == 12 && record.fileType == compiler.fileType && record.classID == compiler.classID);
      require(record.minWidth >= 1 && record.minHeight >= 1 && record.long273 >= 1);
      require(record.maxWidth >= 1 && record.maxWidth <= kCompilerMaxFrameSize);
      require(record.maxHeight >= 1 && record.maxHeight <= kCompilerMaxFrameSize);
      require(record.defaultQuality == kNoDefaultQuality ||
              (record.defaultQuality >= 0 && record.defaultQuality <= compilers::kMaxQuality));
      require(record.fixedRate == 0 || (record.fixedScale > 0 && record.fixedSampleSize > 0));
      break;
    }
    case 2: {
      auto record = recordFrom<CompilerAudioRec>(bytes, left);
      compilers::settleAudio(record, compiler, "Uncompressed");
      requireEnded(record.name);
      require(record.fileNumber == 12 && record.fileType == compiler.fileType && record.classID == compiler.classID);
      break;
    }
    case 3: {
      auto record = recordFrom<RecordModuleRec>(bytes, left);
      records::settleModule(record, 7, "Recorder");
      requireEnded(record.name);
      require(record.identity == 7 && record.name[0] != '\0');
      break;
    }
    case 4: {
      // The list's address is the module's: only its count is read here.
      auto record = recordFrom<RecordFormatRec>(bytes, left);
      records::settleFormat(record, 7, "Uncompressed");
      requireEnded(record.name);
      require(record.moduleIdentity == 7);
      const int32_t kept = records::keptAudioCount(record);
      require(kept >= 0 && kept <= kMaxCaptureAudioFormats);
      require(record.audioFormats != nullptr || kept == 0);
      break;
    }
    default: {
      if (left < 8) break;
      int32_t request[2];
      std::memcpy(request, bytes, sizeof request);
      std::vector<RecordAudioFormat> offered((left - 8) / sizeof(RecordAudioFormat));
      if (!offered.empty()) std::memcpy(offered.data(), bytes + 8, offered.size() * sizeof(RecordAudioFormat));
      int32_t flags = request[0], rate = request[1];
      if (!records::rectifyCaptureAudio(offered, flags, rate)) {
        // A replaced request takes the first entry's rate, never "any".
        require(rate != kAnyCaptureRate);
        require(rate == offered.front().rate || offered.front().rate == kAnyCaptureRate);
      } else {
        require(flags == request[0] && rate == request[1]);
      }
      break;
    }
  }
  return 0;
}
