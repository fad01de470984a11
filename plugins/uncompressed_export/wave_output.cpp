// WAVE files: 'fmt ' with the PCM format, then 'data' with every frame's
// sound. The data chunk's size is exact and its pad byte, for an odd
// size, follows it.
#include "uncompressed_export/frame_loop.hpp"
#include "uncompressed_export/outputs.hpp"

namespace uncompressed_export {
namespace {

class WaveWriter {
 public:
  WaveWriter(RiffWriter *riff, const CompileJob &job) : riff_(riff), job_(job) {}

  OSErr begin() {
    const WaveFormat format = soundFormat(job_);
    RiffBeginList(riff_, "RIFF", "WAVE");
    RiffWriteChunk(riff_, "fmt ", &format, sizeof format);
    return RiffBeginChunk(riff_, "data");
  }
  OSErr add(std::span<const uint8_t>, std::span<const uint8_t> sound) {
    return RiffWrite(riff_, sound.data(), static_cast<uint32_t>(sound.size()));
  }
  OSErr finish() {
    RiffEndChunk(riff_);  // data
    return RiffEndChunk(riff_);
  }

 private:
  RiffWriter *riff_;
  const CompileJob &job_;
};

}  // namespace

int32_t writeWave(HostSource &source, const CompileJob &job) { return writeFile<WaveWriter>(source, job); }

}  // namespace uncompressed_export
