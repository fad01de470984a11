// One compile in progress: what the driver prepared and what the
// compiler's callbacks (compile_frames.cpp, compile_audio.cpp) serve from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumacore/compilers.h"
#include "lumacore/ppix.h"
#include "lumacore/project_settings.h"
#include "lumacore/time.h"

namespace luma::compile {

// A span an importer was told of.
struct SpanHint {
  int16_t fileID;
  int32_t first, last;
};

struct CompileRun {
  Handle settings = nullptr;  // the private copy, installed in slot 342
  ProjectSettings &values() const { return *reinterpret_cast<ProjectSettings *>(*settings); }

  int32_t clipID = 0;       // 0: the timeline
  Handle timeline = nullptr;
  TDB exportBase{};         // frames of the compile: value 0, ticks of scale, samp a frame
  TDB timelineBase{};       // the timeline's (the project's) time base
  int32_t startOffset = 0;  // ticks of the timeline base (of the clip's base for a clip) before frame 0
  int32_t frameCount = 0;   // frames 0 ... frameCount - 1
  LRect bounds{};           // the rendered size (0, 0, width, height)
  LRect outBounds{};        // the delivered size: the crop's when it is not scaled back
  CompileRec *record = nullptr;
  std::string outputPath;   // of the file being written

  // The render sequence (the timeline), or the world a clip is drawn into.
  bool sequenceOpen = false;  // the renderer's sequence, closed at the end
  Handle context = nullptr;
  void *mask = nullptr;
  PWorld clipWorld = 0;
  PPix postPix = nullptr;   // special processing: the filtered picture
  PPix outPix = nullptr;    // special processing: the delivered crop

  // Pass-through: the file and record of the compressed frame handed out
  // last, given back to its importer before the next.
  int16_t passFile = 0;
  CompressedFrameRec passFrame{};

  std::vector<SpanHint> spans;

  // Sound: the last request and its answer, repeated for the same request.
  std::vector<uint8_t> audio;
  int32_t audioKey[3] = {-1, -1, -1};
  int32_t audioResult = 0, audioFrames = 0, audioBytes = 0;
  std::vector<uint8_t> clipSecond;  // a clip's sound: the second read last
  int64_t clipSecondIndex = -1;
};

// The run the callbacks serve; null outside a compile.
CompileRun *activeRun();
void setActiveRun(CompileRun *run);

// Whether the special processing record asks for anything: a crop, a
// gamma other than 0 and 10 (both neutral), or a noise filter.
bool specialProcessingActive(const SettingsSpecial &special);
// The crop rectangle within bounds: moved in by left and top, out by
// right and bottom, kept non-empty.
LRect cropRect(const SettingsSpecial &special, const LRect &bounds);

// The callbacks of the compile session.
int32_t getFrame(int32_t frame, CompressedFrameRec *buffer, int32_t *rowBytes, CompileFrameDesc *description,
                 Boolean passThrough);
int32_t describeFrame(int32_t frame, CompileFrameSource *source);
int32_t getAudio(int32_t firstFrame, int32_t *frameCount, int32_t *byteCount, int32_t byteOffset, void **buffer);
int32_t writeSettings(const CompilerSettingsRec *settings);

// Releases what the callbacks made (buffers, the pass-through frame).
void releaseCallbackState(CompileRun &run);

// The timeline time (ticks of the timeline base) of compile frame n; for a
// clip, the time in the clip's own base.
int32_t frameTime(const CompileRun &run, int32_t frame);

}  // namespace luma::compile
