/*
 * Makes the material for the media plug-in tests: 32-bit pictures stored bottom line first with a
 * bright 12 x 12 block whose column moves with the frame number, a stereo sine tone, a PSNR
 * measure, and files written through av::MovieWriter. writeMedia opens the writer over a FileSink
 * and adds every picture in order, then all the sound, then finishes, stopping at the first
 * negative result. blockPicture and findBlock both place the block by blockColumn, so a decoded
 * frame's findBlock can be compared with blockColumn(n).
 */
#include "av_fixtures.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <stdexcept>

namespace av_test {
namespace {

// Writes bytes at the given file positions with pwrite, so the writer can go back and rewrite data
// it has already written.
class FileSink final : public av::ByteSink {
 public:
  // Creates or empties the file, and throws if it cannot be opened.
  explicit FileSink(const std::filesystem::path &path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644)) {
    if (fd_ < 0) throw std::runtime_error("cannot create " + path.string());
  }
  ~FileSink() override { ::close(fd_); }
  bool write(int64_t position, std::span<const uint8_t> bytes) override {
    return ::pwrite(fd_, bytes.data(), bytes.size(), position) == static_cast<ssize_t>(bytes.size());
  }

 private:
  int fd_;
};

}  // namespace

// The column steps 3 pixels a frame and wraps within width - 24. At width 160 it wraps within 136,
// so the 12-pixel block always ends at least 9 pixels before the edge.
int32_t blockColumn(int32_t n, int32_t width) { return 4 + (3 * n) % (width - 24); }

std::vector<uint8_t> blockPicture(int32_t n, int32_t width, int32_t height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  const int32_t left = blockColumn(n, width), top = height / 2 - 6;
  for (int32_t y = 0; y < height; ++y) {
    // Picture line y is stored at row height - 1 - y, so the bottom line comes first in memory.
    uint8_t *row = &pixels[static_cast<size_t>(height - 1 - y) * width * 4];
    for (int32_t x = 0; x < width; ++x) {
      const bool block = x >= left && x < left + 12 && y >= top && y < top + 12;
      row[4 * x + 0] = block ? 235 : static_cast<uint8_t>(60 + 100 * x / width);
      row[4 * x + 1] = block ? 235 : static_cast<uint8_t>(60 + 100 * y / height);
      // The third byte moves with n % 8, which makes neighbouring frames differ in colour as well
      // as in where the block sits.
      row[4 * x + 2] = block ? 235 : static_cast<uint8_t>(90 + (n % 8) * 4);
      row[4 * x + 3] = 255;
    }
  }
  return pixels;
}

int32_t findBlock(const uint32_t *pixels, int32_t width, int32_t height) {
  // The row read is picture line height / 2, which lies inside the block's rows from height / 2 -
  // 6 to height / 2 + 5. The result is the first column whose three low bytes are all above 200,
  // or -1 if there is none.
  const uint32_t *row = pixels + static_cast<size_t>(height - 1 - height / 2) * width;
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t p = row[x];
    if ((p & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && ((p >> 16) & 0xFF) > 200) return x;
  }
  return -1;
}

std::vector<int16_t> sine(int64_t frames, int32_t rate, int32_t channels) {
  std::vector<int16_t> samples(static_cast<size_t>(frames * channels));
  for (int64_t i = 0; i < frames; ++i)
    for (int32_t c = 0; c < channels; ++c)
      samples[static_cast<size_t>(i * channels + c)] =
          static_cast<int16_t>(std::lround(8000 * std::sin(2 * M_PI * (440.0 + 220 * c) * i / rate)));
  return samples;
}

int writeMedia(const std::filesystem::path &path, const av::MovieSettings &settings, int32_t frames,
               int64_t samples) {
  FileSink sink(path);
  std::unique_ptr<av::MovieWriter> writer;
  if (const int opened = av::MovieWriter::open(settings, sink, writer); opened < 0) return opened;
  if (settings.video != AV_CODEC_ID_NONE)
    for (int32_t n = 0; n < frames; ++n) {
      const auto picture = blockPicture(n, settings.width, settings.height);
      if (const int added = writer->addPicture(picture.data(), settings.width * 4); added < 0) return added;
    }
  if (settings.audio != AV_CODEC_ID_NONE) {
    const auto sound = sine(samples, settings.audioRate, settings.channels);
    if (const int added = writer->addSound(sound); added < 0) return added;
  }
  return writer->finish();
}

double psnr(const uint8_t *a, const uint8_t *b, size_t pixels) {
  double squares = 0;
  for (size_t i = 0; i < pixels; ++i)
    for (size_t c = 0; c < 3; ++c) {
      const double d = double(a[4 * i + c]) - double(b[4 * i + c]);
      squares += d * d;
    }
  const double mean = squares / double(pixels * 3);
  // Identical pictures give 99 rather than infinity. Only the first three bytes of each 4-byte
  // pixel are compared.
  return mean == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mean);
}

}  // namespace av_test
