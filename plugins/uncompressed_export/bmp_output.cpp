// BMP stills: the file header, the information header and the rows of one
// picture, 24 or 32 bits, bottom-up. Written through the engine's buffered
// writer outside any chunk, for its error codes.
#include "uncompressed_export/frame_loop.hpp"
#include "uncompressed_export/outputs.hpp"

namespace uncompressed_export {
namespace {

class BmpWriter {
 public:
  BmpWriter(RiffWriter *riff, const CompileJob &job) : riff_(riff), job_(job) {}

  OSErr begin() { return noErr; }
  OSErr add(std::span<const uint8_t> picture, std::span<const uint8_t>) {
    constexpr uint32_t kHeaders = sizeof(BitmapFileHeader) + sizeof(BitmapInfoHeader);
    const BitmapFileHeader file{{'B', 'M'}, kHeaders + job_.pictureBytes(), 0, 0, kHeaders};
    const BitmapInfoHeader info = pictureFormat(job_);
    RiffWrite(riff_, &file, sizeof file);
    RiffWrite(riff_, &info, sizeof info);
    return RiffWrite(riff_, picture.data(), static_cast<uint32_t>(picture.size()));
  }
  OSErr finish() { return noErr; }

 private:
  RiffWriter *riff_;
  const CompileJob &job_;
};

}  // namespace

int32_t writeBmp(HostSource &source, const CompileJob &job) { return writeFile<BmpWriter>(source, job); }

}  // namespace uncompressed_export
