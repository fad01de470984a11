// The compiler of movies through the FFmpeg libraries' encoders: four
// compilers of one class ('FFAV') in one module, so that the uncompressed
// compiler stays the default of its types:
//   unit 0 'MP4 ': H.264 in MPEG-4, AAC sound;
//   unit 1 'MooV': H.264 in QuickTime, AAC or PCM sound;
//   unit 2 'AVIV': Motion JPEG in AVI, PCM sound (every frame a key frame);
//   unit 3 'MKV ': FFV1 in Matroska (lossless), PCM or AAC sound.
// Quality (0 ... 100) and the data rate come from the project settings;
// the file is written through the engine's open output file, so nothing
// but that file is written. A stopped compile finishes its file.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "av_common/movie_writer.hpp"
#include "common/compiler_entry.hpp"
#include "lumacore/compilers.h"
#include "lumacore/files.h"
#include "lumacore/project_settings.h"
#include "uncompressed_export/frame_loop.hpp"

namespace {

using uncompressed_export::CompileJob;
using uncompressed_export::HostSource;

constexpr FourCC kClass = LUMA_FOURCC('F', 'F', 'A', 'V');
constexpr FourCC kH264 = LUMA_FOURCC('a', 'v', 'c', '1');
constexpr FourCC kMjpeg = LUMA_FOURCC('M', 'J', 'P', 'G');
constexpr FourCC kFfv1 = LUMA_FOURCC('F', 'F', 'V', '1');
constexpr FourCC kAac = LUMA_FOURCC('m', 'p', '4', 'a');
constexpr int32_t kDefaultQuality = 75;

struct Codec {
  FourCC code;
  AVCodecID id;
  const char *name;
};
constexpr Codec kVideoCodecs[] = {
    {kH264, AV_CODEC_ID_H264, "H.264"}, {kMjpeg, AV_CODEC_ID_MJPEG, "Motion JPEG"}, {kFfv1, AV_CODEC_ID_FFV1, "FFV1"}};
constexpr Codec kAudioCodecs[] = {{kAac, AV_CODEC_ID_AAC, "AAC"}, {kRawSubtype, AV_CODEC_ID_PCM_S16LE, "Uncompressed"}};

struct Unit {
  FourCC fileType;
  const char *muxer;
  const char *name;
  FourCC video;
  FourCC audio[2];  // the first is the default; 0 ends
};
constexpr Unit kUnits[] = {
    {LUMA_FOURCC('M', 'P', '4', ' '), "mp4", "H.264 MPEG-4 Movie", kH264, {kAac, 0}},
    {LUMA_FOURCC('M', 'o', 'o', 'V'), "mov", "H.264 QuickTime Movie", kH264, {kAac, kRawSubtype}},
    {LUMA_FOURCC('A', 'V', 'I', 'V'), "avi", "Motion JPEG AVI", kMjpeg, {kRawSubtype, 0}},
    {LUMA_FOURCC('M', 'K', 'V', ' '), "matroska", "FFV1 Matroska (lossless)", kFfv1, {kRawSubtype, kAac}},
};

template <typename Table>
const auto *findCodec(const Table &table, FourCC code) {
  const auto *found = std::find_if(std::begin(table), std::end(table), [&](const Codec &c) { return c.code == code; });
  return found != std::end(table) ? found : nullptr;
}

const Unit *unitFor(FourCC fileType, FourCC classID) {
  if (classID != kClass) return nullptr;
  const auto *unit =
      std::find_if(std::begin(kUnits), std::end(kUnits), [&](const Unit &u) { return u.fileType == fileType; });
  return unit != std::end(kUnits) ? unit : nullptr;
}

int32_t describeCompiler(CompilerRec &record) { return compilers::describeUnit(record, kUnits, kClass); }

int32_t describeSubtype(CompilerSubtypeRec &record, intptr_t index) {
  const Unit *unit = unitFor(record.fileType, record.classID);
  if (unit == nullptr || index != 0) return 0;  // the subtype left unset ends the list
  const Codec *codec = findCodec(kVideoCodecs, unit->video);
  record.subtype = codec->code;
  std::strncpy(record.name, codec->name, sizeof record.name - 1);
  record.depthMask = 32 | kSubtypeDepth24;
  record.minWidth = record.minHeight = 2;
  record.maxWidth = record.maxHeight = kCompilerMaxFrameSize;
  record.fixedRate = 0;
  record.defaultQuality = codec->code == kFfv1 ? kNoDefaultQuality : kDefaultQuality;
  return 0;
}

int32_t describeAudio(CompilerAudioRec &record, intptr_t index) {
  const Unit *unit = unitFor(record.fileType, record.classID);
  if (unit == nullptr || index < 0 || index >= static_cast<intptr_t>(std::size(unit->audio)) ||
      unit->audio[index] == 0)
    return 0;
  const Codec *codec = findCodec(kAudioCodecs, unit->audio[index]);
  record.code = codec->code;
  std::strncpy(record.name, codec->name, sizeof record.name - 1);
  return 0;
}

// The engine's open output file, written at the positions the muxer asks.
class OutputFile final : public av::ByteSink {
 public:
  explicit OutputFile(int32_t fileRef) : fileRef_(fileRef) {}
  bool write(int64_t position, std::span<const uint8_t> bytes) override {
    return ScPWrite(fileRef_, bytes.data(), static_cast<uint32_t>(bytes.size()), &position) == noErr;
  }

 private:
  int32_t fileRef_;
};

// The frame loop's writer: packed bottom-up rows and the sound's bytes
// (8-bit unsigned sound is widened to 16 bits).
class LoopWriter {
 public:
  LoopWriter(av::MovieWriter &movie, const CompileJob &job) : movie_(movie), job_(job) {}
  OSErr add(std::span<const uint8_t> picture, std::span<const uint8_t> sound) {
    if (job_.video && !picture.empty() && movie_.addPicture(picture.data(), job_.width * 4) < 0) return failure();
    if (!job_.audio || sound.empty()) return noErr;
    if (job_.bits == 8) {
      wide_.resize(sound.size());
      std::transform(sound.begin(), sound.end(), wide_.begin(),
                     [](uint8_t s) { return static_cast<int16_t>((s - 128) * 256); });
    } else {
      wide_.resize(sound.size() / 2);
      std::memcpy(wide_.data(), sound.data(), wide_.size() * 2);
    }
    return movie_.addSound(wide_) < 0 ? failure() : OSErr{noErr};
  }
  OSErr finish() { return movie_.finish() < 0 ? failure() : OSErr{noErr}; }

 private:
  OSErr failure() const { return movie_.writeFailed() ? OSErr{ioErr} : OSErr{paramErr}; }
  av::MovieWriter &movie_;
  const CompileJob &job_;
  std::vector<int16_t> wide_;
};

// The job and the movie's settings from the compile record and the
// project settings of the compile; paramErr for what cannot be written.
int32_t readSettings(const CompileRec &record, CompileJob &job, av::MovieSettings &movie) {
  const Handle block = psetGetGlobalSetting();
  if (block == nullptr) return paramErr;
  const ProjectSettings &settings = *reinterpret_cast<const ProjectSettings *>(*block);
  const Unit *unit = unitFor(settings.general.filetype, settings.general.classid);
  if (unit == nullptr) return paramErr;
  job = CompileJob{};
  job.fileType = unit->fileType;
  job.fileRef = record.fileRef;
  job.first = record.firstFrame;
  job.last = record.lastFrame;
  job.video = settings.general.dovideo != 0;
  job.audio = settings.general.doaudio != 0;
  job.width = settings.video.width;
  job.height = settings.video.height;
  job.depth = 32;
  job.scale = settings.video.scale;
  job.samplesize = settings.video.samplesize;
  job.audioRate = settings.audio.audrate;
  job.channels = settings.audio.audstereo != 0 ? 2 : 1;
  job.bits = settings.audio.audsamplesize != 0 ? 16 : 8;
  const bool frames =
      job.fileRef >= 0 && job.first >= 0 && job.last >= job.first && job.scale > 0 && job.samplesize > 0;
  const bool picture = !job.video || (job.width >= 2 && job.width <= kCompilerMaxFrameSize && job.height >= 2 &&
                                      job.height <= kCompilerMaxFrameSize);
  const bool sound = !job.audio || (job.audioRate >= 8000 && job.audioRate <= 192000);
  if (!frames || !picture || !sound || !(job.video || job.audio)) return paramErr;

  movie = av::MovieSettings{};
  movie.muxer = unit->muxer;
  movie.video = job.video ? findCodec(kVideoCodecs, unit->video)->id : AV_CODEC_ID_NONE;
  const FourCC audio =
      std::find(std::begin(unit->audio), std::end(unit->audio), settings.audio.subtype) != std::end(unit->audio) &&
              settings.audio.subtype != 0
          ? settings.audio.subtype
          : unit->audio[0];
  movie.audio = job.audio ? findCodec(kAudioCodecs, audio)->id : AV_CODEC_ID_NONE;
  movie.width = job.width;
  movie.height = job.height;
  movie.scale = job.scale;
  movie.samp = job.samplesize;
  movie.quality = settings.video.quality >= 0 && settings.video.quality <= 100 ? settings.video.quality
                                                                               : kDefaultQuality;
  // The data rate is in kilobytes a second.
  if (settings.datarate.usedatarate != 0 && settings.datarate.datarate > 0)
    movie.bitRate = int64_t{settings.datarate.datarate} * 8000;
  if (settings.keyframes.dokeyframeevery != 0 && settings.keyframes.keyframeevery > 0)
    movie.keyFrameEvery = settings.keyframes.keyframeevery;
  movie.audioRate = job.audioRate;
  movie.channels = job.channels;
  return 0;
}

int32_t compile(const CompilerStdParms *parms, const CompileRec &record) {
  CompileJob job;
  av::MovieSettings settings;
  if (const int32_t read = readSettings(record, job, settings); read != 0) return read;
  if (parms == nullptr) return paramErr;
  HostSource source(*parms, record, job);
  if (!source.usable()) return paramErr;
  OutputFile file(job.fileRef);
  std::unique_ptr<av::MovieWriter> movie;
  if (av::MovieWriter::open(settings, file, movie) < 0) return paramErr;
  LoopWriter writer(*movie, job);
  return uncompressed_export::writeFrames(source, job, writer);
}

constexpr compilers::CompilerAnswers kAnswers{describeCompiler, describeSubtype, describeAudio, compile};

}  // namespace

extern "C" LUMA_API int32_t xCompileEntry(int32_t selector, CompilerStdParms *stdParms, intptr_t p1, intptr_t p2) {
  return compilers::dispatchCompiler(kAnswers, selector, stdParms, p1, p2);
}
