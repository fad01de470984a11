// Decoding through the importer over the FFmpeg libraries, called through
// its entry as the host calls it, into 32-bit buffers of the file's size:
// sequential play of a 10-second 1920 x 1080 Motion JPEG movie, and 100
// frames of a 10-second 1280 x 720 H.264 movie (B-frames, a key frame each
// second, as cameras write them) in random order. The movies are made once into the folder of
// $AV_BENCH_DIR (default /tmp/scendra-av-bench) by the libraries.
//
//   av_import_bench                 the Google Benchmark cases
//   av_import_bench --play FILE     plays FILE once through the importer and
//                                   exits: the process farm-bench times
//                                   beside `ffmpeg -i FILE -f null -`
//   av_import_bench --random FILE   draws 100 frames of FILE in random order
//   av_import_bench --make          makes the two movies
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "av_fixtures.hpp"
#include "importer_module.hpp"
#include "lumacore/memory.h"

namespace {

using media_test::Frame;
using media_test::ImporterModule;
using media_test::Zeroed;

std::filesystem::path benchFolder() {
  const char *dir = std::getenv("AV_BENCH_DIR");
  std::filesystem::path folder = dir != nullptr ? dir : "/tmp/scendra-av-bench";
  std::filesystem::create_directories(folder);
  return folder;
}

std::filesystem::path movie(const char *name, const char *muxer, AVCodecID codec, int32_t width, int32_t height) {
  const auto path = benchFolder() / name;
  if (std::filesystem::exists(path)) return path;
  av::MovieSettings settings;
  settings.muxer = muxer;
  settings.video = codec;
  settings.width = width;
  settings.height = height;
  settings.scale = 25;
  settings.quality = 90;
  settings.keyFrameEvery = 25;
  const auto partial = path.string() + ".part";
  if (av_test::writeMedia(partial, settings, 250, 0) != 0) throw std::runtime_error("cannot make " + path.string());
  std::filesystem::rename(partial, path);
  return path;
}

struct Opened {
  explicit Opened(const std::filesystem::path &path) {
    InitMemoryMgr();
    const auto result = module.open(path, 0);
    if (result.result != 0) throw std::runtime_error("cannot open " + path.string());
    file = result.privateData;
    if (module.info(path, 0, file, *info) != 0) throw std::runtime_error("cannot describe " + path.string());
  }
  ~Opened() { module.close(file); }
  int32_t frames() { return info->vidDuration / info->vidSamp; }
  int32_t draw(Frame &frame, int32_t n) {
    return module.image(file, nullptr, frame, n * info->vidSamp, info->vidScale, info->vidSamp);
  }
  ImporterModule module{AV_IMPORT_MODULE};
  Handle file = nullptr;
  Zeroed<ImporterFileInfo> info;
};

void SequentialMjpeg1080(benchmark::State &state) {
  Opened opened(movie("mjpeg1080.avi", "avi", AV_CODEC_ID_MJPEG, 1920, 1080));
  Frame frame(opened.info->width, opened.info->height);
  const int32_t frames = opened.frames();
  for (auto _ : state) {
    for (int32_t n = 0; n < frames; ++n)
      if (opened.draw(frame, n) != 0) state.SkipWithError("a frame failed");
  }
  state.SetItemsProcessed(state.iterations() * frames);
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations() * frames), benchmark::Counter::kIsRate);
}
BENCHMARK(SequentialMjpeg1080)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

// 100 frames of the movie in an order of their own.
std::vector<int32_t> randomFrames(int32_t frames) {
  std::vector<int32_t> order(static_cast<size_t>(frames));
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  order.resize(std::min<size_t>(order.size(), 100));
  return order;
}

void RandomH264(benchmark::State &state) {
  Opened opened(movie("h264_720_gop25.mp4", "mp4", AV_CODEC_ID_H264, 1280, 720));
  Frame frame(opened.info->width, opened.info->height);
  const std::vector<int32_t> order = randomFrames(opened.frames());
  for (auto _ : state) {
    for (const int32_t n : order)
      if (opened.draw(frame, n) != 0) state.SkipWithError("a frame failed");
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations() * 100), benchmark::Counter::kIsRate);
}
BENCHMARK(RandomH264)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && (std::strcmp(argv[1], "--play") == 0 || std::strcmp(argv[1], "--random") == 0)) {
    Opened opened(argv[2]);
    Frame frame(opened.info->width, opened.info->height);
    std::vector<int32_t> order = randomFrames(opened.frames());
    if (argv[1][2] == 'p') {
      order.resize(static_cast<size_t>(opened.frames()));
      for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
    }
    for (const int32_t n : order)
      if (opened.draw(frame, n) != 0) return 1;
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--make") == 0) {
    movie("mjpeg1080.avi", "avi", AV_CODEC_ID_MJPEG, 1920, 1080);
    movie("h264_720_gop25.mp4", "mp4", AV_CODEC_ID_H264, 1280, 720);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
