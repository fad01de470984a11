/*
 * Pulls each frame's picture and sound from the host's callbacks and turns the picture into the
 * rows a file stores. Packed 32-bit host rows are handed out in place; any other rows go through
 * convertRows into a buffer sized on the first such frame, split into bands for ScExecuteMP when
 * the height allows. Sound is gathered from repeated getAudio calls until the host reports it
 * complete. Call usable first: progress, frame and audio dereference the callbacks without
 * checking them.
 */
#include "uncompressed_export/host_source.hpp"

#include <algorithm>
#include <array>

#include "lumacore/pixel_copy.h"
#include "lumacore/worker_threads.h"

namespace uncompressed_export {
namespace {

// Lines of one band of a conversion: fewer are not worth a thread.
constexpr int32_t kLinesPerBand = 32;

// One horizontal slice of a conversion: source and target point at its first line, and pack24
// picks the 24-bit packer over the plain copy.
struct Band {
  const uint8_t *source;
  uint8_t *target;
  int32_t width, lines, sourceRowBytes, targetRowBytes;
  bool pack24;
};

// Takes a void pointer so that ScExecuteMP can hand it each element of the parts array in turn.
void convertBand(void *data) {
  const Band &band = *static_cast<const Band *>(data);
  (band.pack24 ? DepthCon32To24 : Copy32)(band.source, band.target, band.width, band.lines, band.sourceRowBytes,
                                          band.targetRowBytes);
}

// The host's rows into stored rows; the pad bytes of the target are left
// as they are (zero).
void convertRows(const uint8_t *source, int32_t sourceRowBytes, uint8_t *target, const CompileJob &job) {
  Band whole{source, target, job.width, job.height, sourceRowBytes, job.rowBytes(), job.depth == 24};
  // At least one band is asked for even when the picture is shorter than one band's lines; one
  // band or fewer converts the whole picture on this thread.
  const int32_t bands = ScLockMP(std::max(1, job.height / kLinesPerBand));
  if (bands <= 1) return convertBand(&whole);
  std::array<Band, kMaxWorkerProcessors> parts;
  for (int32_t k = 0; k < bands; ++k) {
    // Band k covers lines height*k/bands up to height*(k+1)/bands; for height 100 and 3 bands that
    // is 0–33, 33–66 and 66–100, so every line falls in exactly one band.
    const int32_t first = job.height * k / bands, end = job.height * (k + 1) / bands;
    parts[static_cast<size_t>(k)] = whole;
    parts[static_cast<size_t>(k)].source += static_cast<ptrdiff_t>(first) * sourceRowBytes;
    parts[static_cast<size_t>(k)].target += static_cast<ptrdiff_t>(first) * job.rowBytes();
    parts[static_cast<size_t>(k)].lines = end - first;
  }
  ScExecuteMP(bands, convertBand, parts.data(), static_cast<int32_t>(sizeof(Band)));
}

}  // namespace

HostSource::HostSource(const CompilerStdParms &parms, const CompileRec &record, const CompileJob &job)
    : funcs_(parms.funcs), record_(record), job_(job) {}

bool HostSource::usable() const {
  if (funcs_ == nullptr || funcs_->progress == nullptr || funcs_->progress->checkAbort == nullptr) return false;
  if (job_.video && (funcs_->compile == nullptr || funcs_->compile->getFrame == nullptr)) return false;
  return !job_.audio || (funcs_->source != nullptr && funcs_->source->getAudio != nullptr);
}

int32_t HostSource::progress(int32_t done) { return funcs_->progress->checkAbort(&record_, done, job_.frameCount()); }

int32_t HostSource::frame(int32_t n, std::span<const uint8_t> &rows) {
  CompressedFrameRec pixels{};
  int32_t rowBytes = 0;
  CompileFrameDesc description{};
  if (const int32_t result = funcs_->compile->getFrame(n, &pixels, &rowBytes, &description, 0); result != 0)
    return result;
  // The host's pixels are 32-bit, so a row needs at least width*4 bytes; when it is exactly that
  // at depth 32 it already matches the stored row, which is then passed through uncopied.
  const int32_t packedRowBytes = job_.width * 4;
  if (pixels.data == nullptr || rowBytes < packedRowBytes) return paramErr;
  const auto *source = static_cast<const uint8_t *>(pixels.data);
  if (job_.depth == 32 && rowBytes == packedRowBytes) {
    rows = {source, job_.pictureBytes()};
    return 0;
  }
  // pictureBytes is fixed for the job, so the buffer is sized once and reused; the span handed out
  // stays valid only until the next frame.
  if (rows_.empty()) rows_.resize(job_.pictureBytes());
  convertRows(source, rowBytes, rows_.data(), job_);
  rows = rows_;
  return 0;
}

int32_t HostSource::audio(int32_t n, std::vector<uint8_t> &out) {
  out.clear();
  // A host whose buffer is smaller than the frame's sound hands it over in
  // parts (compBufferFull), from the byte offset asked for.
  for (int32_t offset = 0;;) {
    // Asks for one frame's sound; the host reports in bytes how much it delivered from the given
    // offset.
    int32_t frames = 1, bytes = 0;
    void *buffer = nullptr;
    const int32_t result = funcs_->source->getAudio(n, &frames, &bytes, offset, &buffer);
    if (result != 0 && result != compBufferFull) return result;
    if (bytes < 0 || (bytes > 0 && buffer == nullptr)) return paramErr;
    const auto *data = static_cast<const uint8_t *>(buffer);
    out.insert(out.end(), data, data + bytes);
    if (result == 0) return 0;
    // A partial answer with no bytes would repeat forever, so it ends the call; otherwise the next
    // request starts where this part ended.
    if (bytes == 0) return compBufferFull;
    offset += bytes;
  }
}

}  // namespace uncompressed_export
