/*
 * Builds a CompileJob from the project's global settings and the host's compile record, forcing
 * the rules of each file type, then checks it; it also derives the BMP information header and the
 * PCM format record the writers put in their files. readJob must fill the job before pictureFormat
 * or soundFormat is used.
 */
#include "uncompressed_export/compile_job.hpp"

#include "lumacore/files.h"
#include "lumacore/project_settings.h"

namespace uncompressed_export {
namespace {

// Above any sound card's rate; keeps byte rates within the headers' 32 bits.
constexpr int32_t kMaxAudioRate = 1000000;

}  // namespace

// A positive height, which readJob requires, marks the rows as bottom-up; compression 0 means
// plain RGB.
BitmapInfoHeader pictureFormat(const CompileJob &job) {
  return {sizeof(BitmapInfoHeader), job.width, job.height, 1, static_cast<uint16_t>(job.depth), 0,
          job.pictureBytes(), 0, 0, 0, 0};
}

WaveFormat soundFormat(const CompileJob &job) {
  const auto rate = static_cast<uint32_t>(job.audioRate);
  // Format tag 1 is PCM; the byte rate is the rate times blockAlign, so a blockAlign of 4 at 44100
  // gives 176400.
  return {1, job.channels, rate, rate * job.blockAlign(), job.blockAlign(), job.bits};
}

int32_t readJob(const CompileRec &record, CompileJob &job) {
  const Handle block = psetGetGlobalSetting();
  if (block == nullptr) return paramErr;
  const ProjectSettings &settings = *reinterpret_cast<const ProjectSettings *>(*block);
  // Reset first, so that nothing from an earlier job is left behind.
  job = CompileJob{};
  job.fileType = settings.general.filetype;
  job.fileRef = record.fileRef;
  job.first = record.firstFrame;
  job.last = record.lastFrame;
  job.video = settings.general.dovideo != 0;
  job.audio = settings.general.doaudio != 0;
  // WAVE files never get pictures; BMP files always get exactly one picture and never sound.
  if (job.fileType == kWaveType) job.video = false;
  if (job.fileType == kBmpType) {
    job.audio = false;
    job.video = true;
    job.last = job.first;  // one picture a file
  }
  job.width = settings.video.width;
  job.height = settings.video.height;
  // Any depth but 24 is written as 32 bits.
  job.depth = settings.video.depth == 24 ? 24 : 32;
  job.scale = settings.video.scale;
  job.samplesize = settings.video.samplesize;
  job.audioRate = settings.audio.audrate;
  job.channels = settings.audio.audstereo != 0 ? 2 : 1;
  job.bits = settings.audio.audsamplesize != 0 ? 16 : 8;

  const bool knownType = job.fileType == kAviType || job.fileType == kWaveType || job.fileType == kBmpType;
  // Positive scale and samplesize keep the writers' frames-per-second division finite.
  const bool frames =
      job.fileRef >= 0 && job.first >= 0 && job.last >= job.first && job.scale > 0 && job.samplesize > 0;
  const bool picture = !job.video || (job.width >= 1 && job.width <= kCompilerMaxFrameSize && job.height >= 1 &&
                                      job.height <= kCompilerMaxFrameSize);
  const bool sound = !job.audio || (job.audioRate > 0 && job.audioRate <= kMaxAudioRate);
  // At least one stream is required, so a WAVE job with sound switched off gives paramErr; success
  // is 0.
  return knownType && frames && picture && sound && (job.video || job.audio) ? 0 : paramErr;
}

}  // namespace uncompressed_export
