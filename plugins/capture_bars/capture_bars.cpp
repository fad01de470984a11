// The bars recorder, a record module of kind 'RECM' for 'AVIV' movies of
// any class: it records its synthetic source (bars_source.hpp) into the
// file its caller names when preparing the recording. Formats: one,
// uncompressed, whose sound is 16-bit mono or stereo at 48,000 samples a
// second. There is no device and no dialog: setup keeps the settings it is
// given, and displaying needs nothing from a headless system.
#include <iterator>
#include <new>

#include "capture_bars/bars_recorder.hpp"
#include "lumacore/files.h"
#include "lumacore/plugin_entry.hpp"
#include "lumacore/record_modules.h"

namespace {

constexpr FourCC kMovieType = LUMA_FOURCC('A', 'V', 'I', 'V');
constexpr RecordAudioFormat kSound[] = {{kCaptureAudio16BitStereo | kCaptureAudio16BitMono, capture::kToneRate}};

int32_t describe(RecordModuleRec &module) {
  module.fileType = kMovieType;
  module.classID = kAnyRecordClassID;
  return 0;
}

int32_t format(intptr_t index, RecordFormatRec &format) {
  if (index != 0) return 0;  // the code stays: no more formats
  format.formatCode = kRawCaptureFormat;
  format.audioFormats = kSound;
  format.audioFormatCount = static_cast<int32_t>(std::size(kSound));
  return 0;
}

int32_t open(intptr_t *privateData, RecordOpenRec &open) {
  auto *recorder = new capture::BarsRecorder(open.width, open.height);
  open.width = recorder->width();
  open.height = recorder->height();
  *privateData = reinterpret_cast<intptr_t>(recorder);
  return 0;
}

int32_t still(const capture::BarsRecorder &recorder, RecordStillRec &still) {
  still.width = recorder.width();
  still.height = recorder.height();
  still.results[0] = static_cast<int32_t>(recorder.framesRecorded());
  return 0;
}

int32_t request(int32_t selector, capture::BarsRecorder &recorder, intptr_t parameter) {
  switch (selector) {
    case recClose:
      recorder.closeRecording();
      delete &recorder;
      return 0;
    case recPrepRecord:
      return recorder.prepare(reinterpret_cast<const RecordTarget *>(parameter));
    case recStartRecord:
      return recorder.start();
    case recServiceRecord:
      return recorder.service();
    case recStopRecord:
      return recorder.stop();
    case recCloseRecord:
      return recorder.closeRecording();
    case recStepRecord:
      return recorder.step();
    case recStillRecord:
      return still(recorder, *reinterpret_cast<RecordStillRec *>(parameter));
    default:
      return 0;  // setup keeps its settings; activation, display and events need nothing
  }
}

int32_t answer(int32_t selector, intptr_t data, intptr_t parameter) {
  switch (selector) {
    case recStartup:
      return describe(*reinterpret_cast<RecordModuleRec *>(parameter));
    case recShutdown:
      return 0;
    case recGetIndFormat:
      return format(data, *reinterpret_cast<RecordFormatRec *>(parameter));
    case recOpen:
      return open(reinterpret_cast<intptr_t *>(data), *reinterpret_cast<RecordOpenRec *>(parameter));
    default:
      if (data == 0) return paramErr;
      return request(selector, *reinterpret_cast<capture::BarsRecorder *>(data), parameter);
  }
}

}  // namespace

extern "C" LUMA_API int32_t RecEntry(int32_t selector, const RecordCallbacks *, intptr_t privateData,
                                     intptr_t parameter) {
  return lumacore::guardEntry<int32_t>(paramErr, [&] { return answer(selector, privateData, parameter); });
}
