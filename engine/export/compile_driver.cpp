// The compile driver: a private copy of the settings, validated for the
// kind of output; the output file; the compiler, its subtype and its
// compressor; the compile record; the render sequence; one compile call
// (or one a frame for a numbered still sequence); the result. The global
// state it changes is put back on every return (CompileScope).
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/export/compile_run.hpp"
#include "engine/export/compile_seams.hpp"
#include "engine/export/compile_spans.hpp"
#include "engine/plugins/compiler_session.hpp"
#include "lumacore/alert.h"
#include "lumacore/clips.h"
#include "lumacore/compile_driver.h"
#include "lumacore/compiler_host.h"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_files.h"
#include "lumacore/tracks.h"
#include "platform/dialogs.hpp"

namespace luma::compile {
namespace {

constexpr int32_t kMsgCompileDone = 55;        // to the front window when a compile ends
constexpr int32_t kMsgCurrentTimeline = 10010; // asks a composition window for its timeline
constexpr int16_t kCompileAlerts = 1007;
constexpr int16_t kCompileErrorAlert = 6;
constexpr int16_t kCompileFailedAlert = 10;
constexpr int16_t kSizeAlertList = 1003;
constexpr int16_t kSizeAlert = 87;
constexpr intptr_t kSquarePixels = 0x00010001;

enum class Output { Movie, Still, Audio, Custom };

int32_t settingsKind(Output output) {
  switch (output) {
    case Output::Still: return kSettingsForStill;
    case Output::Audio: return kSettingsForAudio;
    case Output::Custom: return kSettingsForCustom;
    default: return kSettingsForMovie;
  }
}

int32_t defaultExportSlot(Output output) {
  switch (output) {
    case Output::Still: return kSlotDefaultStillExport;
    case Output::Audio: return kSlotDefaultAudioExport;
    case Output::Custom: return kSlotDefaultCustomExport;
    default: return kSlotDefaultMovieExport;
  }
}

// The "always" step: whatever way the compile ends, the slots it set are
// cleared, the settings it installed give way to the previous ones, the
// progress window closes and the frames cached for it are let go.
class CompileScope {
 public:
  CompileScope() : previousSettings_(GetAGlobal(kSlotProjectSettings)) {
    SetAGlobal(kSlotCompileState, 1);
    SetAGlobal(kSlotCompiling, 1);
  }
  ~CompileScope() {
    if (const WindowRef front = FindFront(); front != 0) SendWindowMessage(front, kMsgCompileDone, 0, 0, 0, 0);
    if (const WindowRef progress = GetFirstWind(kProgressKind); progress != 0) Dispose(progress);
    SetAGlobal(kSlotProjectSettings, previousSettings_);
    SetAGlobal(kSlotCompileState, 0);
    UnCacheFrames();
    SetAGlobal(kSlotCompiling, 0);
  }
  CompileScope(const CompileScope &) = delete;
  CompileScope &operator=(const CompileScope &) = delete;

  intptr_t previousSettings() const { return previousSettings_; }

 private:
  intptr_t previousSettings_;
};

// The private copy, disposed with its private blocks.
struct SettingsCopy {
  Handle block = nullptr;
  ProjectSettings &values() const { return *reinterpret_cast<ProjectSettings *>(*block); }
  ~SettingsCopy() {
    if (block != nullptr) psetDisposeProjectSettings(block);
  }
};

// Step 1: the caller's settings, else the kind's default export settings
// (counted in the current video time base), else the project's without
// forced recompression. An earlier export's run area is cleared but for its
// output file.
OSErr copySettings(Handle callers, Output output, intptr_t previousGlobal, SettingsCopy &copy) {
  copy.block = NewHandleClear(static_cast<int32_t>(sizeof(ProjectSettings)));
  if (copy.block == nullptr) return memFullErr;
  if (callers != nullptr) return psetCopyProjectSettings(callers, copy.block);
  const auto exportDefaults = reinterpret_cast<Handle>(GetAGlobal(defaultExportSlot(output)));
  const auto global = reinterpret_cast<Handle>(previousGlobal);
  OSErr error = noErr;
  if (exportDefaults != nullptr) {
    error = psetCopyProjectSettings(exportDefaults, copy.block);
    if (const TDB *current = GetCurrentTimeBase(0); current != nullptr && current->scale > 0 && current->samp > 0) {
      copy.values().general.scale = current->scale;
      copy.values().general.samplesize = current->samp;
    }
  } else if (global != nullptr) {
    error = psetCopyProjectSettings(global, copy.block);
    copy.values().datarate.forcerecomp = 0;
  } else {
    error = psetSetDefaultSettings(copy.block);
  }
  SettingsExportRun &run = copy.values().exportrun;
  const FSSpec kept = run.output;
  std::memset(&run, 0, sizeof run);
  run.output = kept;
  return error;
}

int32_t pathLength(const FSSpec &spec) {
  const size_t length = strnlen(spec.name, sizeof spec.name);
  return length < sizeof spec.name ? static_cast<int32_t>(length) : -1;
}

// Step 4: the prepared output; else the settings' output file for a
// timeline export; else the file the user chooses. False: none.
bool chooseOutput(const FSSpec *prepared, ProjectSettings &s, FSSpec &out) {
  if (prepared != nullptr) {
    out = *prepared;
    return pathLength(out) > 0;
  }
  if (s.exportrun.clipID == 0 && pathLength(s.exportrun.output) > 0) {
    if (s.general.reserved2 == 0) s.general.reserved2 = 1;
    out = s.exportrun.output;
    return true;
  }
  platform::FileRequest request;
  request.title = "Export";
  request.types = {s.general.filetype};
  const auto chosen = platform::dialogs().chooseFile(request);
  if (!chosen || chosen->empty() || chosen->size() >= sizeof out.name) return false;
  out = {};
  std::memcpy(out.name, chosen->c_str(), chosen->size());
  s.exportrun.output = out;
  return true;
}

// The timeline's time base: its main video track's, else the project's.
TDB timelineTimeBase(Handle timeline, const ProjectSettings &s) {
  TDB base{};
  if (timeline != nullptr) GetIndTrackTDB(kTrackMainVideo, 0, timeline, &base);
  if (base.scale <= 0 || base.samp <= 0) TDB_SetTimeRecord(0, s.general.scale, s.general.samplesize, &base);
  base.value = 0;
  return base;
}

// The end of the timeline's last item, in its base.
int32_t timelineEnd(Handle timeline, const TDB &base) {
  int32_t end = 0;
  const int32_t tracks = CountTracks(timeline);
  for (int32_t k = 0; k < tracks; ++k) {
    if (const Handle items = GetTypeTrack(kTrackAny, k, timeline); items != nullptr)
      end = std::max(end, LastTrackFrameTDB(items, &base));
  }
  return end;
}

// How many export frames cover `ticks` of `base`: a frame that begins
// inside counts.
int32_t framesIn(int64_t ticks, const TDB &base, const TDB &exportBase) {
  if (ticks <= 0) return 0;
  const int64_t num = ticks * exportBase.scale;
  const int64_t den = int64_t{base.scale} * exportBase.samp;
  return static_cast<int32_t>(std::min<int64_t>((num + den - 1) / den, INT32_MAX));
}

// Step 2 and the range: the export base, where frame 0 lies and how many
// frames there are.
int32_t placeRange(CompileRun &run, const TDB *callerBase, int32_t first, int32_t count) {
  const ProjectSettings &s = run.values();
  if (callerBase != nullptr && callerBase->scale > 0 && callerBase->samp > 0) {
    run.exportBase = *callerBase;
  } else if (run.clipID != 0) {
    GetClipTimeBase(run.clipID, &run.exportBase);
  } else {
    TDB_SetTimeRecord(0, s.video.scale, s.video.samplesize, &run.exportBase);
  }
  run.exportBase.value = 0;
  if (run.exportBase.scale <= 0 || run.exportBase.samp <= 0) return paramErr;
  first = std::max(first, 0);

  int32_t available = 0;
  if (run.clipID != 0) {
    GetClipTimeBase(run.clipID, &run.timelineBase);
    run.timelineBase.value = 0;
    if (run.timelineBase.scale <= 0 || run.timelineBase.samp <= 0) return paramErr;
    available = framesIn(ClipWidth(run.clipID, &run.timelineBase), run.timelineBase, run.exportBase);
    run.startOffset = GetClipIn(run.clipID, &run.timelineBase);
  } else {
    run.timelineBase = timelineTimeBase(run.timeline, s);
    available = framesIn(timelineEnd(run.timeline, run.timelineBase), run.timelineBase, run.exportBase);
    run.startOffset = 0;
  }
  available -= std::min(first, available);
  run.frameCount = count > 0 ? std::min(count, available) : available;
  // Frame 0 of the compile is `first` frames into the source.
  const int64_t firstTicks = int64_t{first} * run.exportBase.samp;
  run.startOffset += TDB_TimePosConvert(static_cast<int32_t>(std::min<int64_t>(firstTicks, INT32_MAX)),
                                        &run.exportBase, &run.timelineBase);
  return run.frameCount > 0 ? 0 : kCompileNoFrames;
}

// Steps 5 and 7: the compiler and what it allows.
struct Chosen {
  CompilerRec compiler{};
  CompilerSubtypeRec subtype{};
};

int32_t findCompiler(const ProjectSettings &s, Output output, Chosen &chosen) {
  if (!FindCompiler(s.general.filetype, s.general.classid, &chosen.compiler)) return kCompileNothingDone;
  const CompilerRec &c = chosen.compiler;
  if (output == Output::Custom) return 0;
  if (s.general.dovideo != 0 &&
      !FindCompilerSubtype(c.fileNumber, c.fileType, c.classID, s.video.subtype, &chosen.subtype))
    return kCompileNothingDone;
  if (s.general.doaudio != 0 && !FindCompilerAudioCompressor(c.fileNumber, c.fileType, c.classID, s.audio.subtype, nullptr))
    return kCompileNothingDone;
  return 0;
}

bool fitsSubtype(const ProjectSettings &s, const CompilerSubtypeRec &subtype) {
  const int32_t minW = subtype.minWidth, maxW = subtype.maxWidth, minH = subtype.minHeight, maxH = subtype.maxHeight;
  return s.video.width >= minW && s.video.width <= maxW && s.video.height >= minH && s.video.height <= maxH;
}

// Step 7: the render sequence over the output rectangle, or the world a
// clip is drawn into.
int32_t openSequence(CompileRun &run) {
  const ProjectSettings &s = run.values();
  run.bounds = {0, 0, s.video.width, s.video.height};
  run.outBounds = run.bounds;
  if (specialProcessingActive(s.special) && s.special.resizetocroprect == 0) {
    const LRect crop = cropRect(s.special, run.bounds);
    run.outBounds = {0, 0, crop.right - crop.left, crop.bottom - crop.top};
  }
  if (s.general.dovideo == 0) return 0;
  if (run.clipID != 0) return NewPWorld(&run.clipWorld, &run.bounds) == 0 && run.clipWorld != 0 ? 0 : memFullErr;
  const int32_t opened = timelineRendering().open(run.bounds, &run.context, &run.mask);
  run.sequenceOpen = opened == 0;
  return opened;
}

void closeSequence(CompileRun &run) {
  releaseCallbackState(run);
  if (run.sequenceOpen) timelineRendering().close(run.context, run.mask);
  run.sequenceOpen = false;
  run.context = nullptr;
  run.mask = nullptr;
  if (run.clipWorld != 0) DisposePWorld(run.clipWorld);
  run.clipWorld = 0;
}

// An open output file, closed with the object.
struct OutputFile {
  int32_t ref = kNoFileRef;
  ~OutputFile() { close(); }
  void close() {
    if (ref != kNoFileRef) FSClose(ref);
    ref = kNoFileRef;
  }
};

OSErr createOutput(const FSSpec &spec, OutputFile &file) {
  if (const int32_t created = FSpCreate(&spec); created != 0) return ScTranslateError(created, ioErr);
  return FSpOpenDF(&spec, fsRdWrPerm, &file.ref);
}

// The timeline of the first composition window: message 10010 writes it
// through its first parameter.
Handle compositionTimeline() {
  const WindowRef comp = GetFirstWind(kCompositionKind);
  if (comp == 0) return nullptr;
  Handle timeline = nullptr;
  HandlerMessage message{};
  message.code = kMsgCurrentTimeline;
  message.param[0] = reinterpret_cast<intptr_t>(&timeline);
  HDLRSendWindowMessage(comp, &message);
  return timeline;
}

// The system beep: the terminal's bell, when there is one.
void beep() {
  if (isatty(STDERR_FILENO) != 0) (void)!write(STDERR_FILENO, "\a", 1);
}

bool written(int32_t result) { return result == 0 || result == compStopped || result == kCompileWrittenWithNote; }

// One compile call for the frames [first, last] into the file.
int32_t compileInto(CompileRun &run, const Chosen &chosen, const FSSpec &spec, int32_t first, int32_t last,
                    Output output, void *callerRecord) {
  OutputFile file;
  if (const OSErr opened = createOutput(spec, file); opened != noErr) return opened;
  CompileRec &record = *run.record;
  std::memcpy(record.name, spec.name, sizeof spec.name);
  record.fileRef = file.ref;
  record.firstFrame = first;
  record.lastFrame = last;
  run.outputPath = spec.name;
  const bool spans = output != Output::Still && spanHintsWanted();
  if (spans) beginSpanHints(run, first, last);
  const int32_t result =
      output == Output::Custom
          ? CallCompiler(chosen.compiler.fileNumber, compExportCustom, reinterpret_cast<intptr_t>(&record),
                         reinterpret_cast<intptr_t>(callerRecord))
          : CallCompiler(chosen.compiler.fileNumber, compCompile, reinterpret_cast<intptr_t>(&record), 0);
  if (spans) endSpanHints(run);
  file.close();
  if (!written(result)) FSpDelete(&spec);
  return result;
}

// Step 8: one file a frame, every frame of the range, each named by its
// index; a failing frame's file is deleted and ends the sequence.
int32_t compileStills(CompileRun &run, const Chosen &chosen, const FSSpec &spec) {
  const int32_t digits = std::max<int32_t>(4, static_cast<int32_t>(std::to_string(run.frameCount - 1).size()));
  for (int32_t frame = 0; frame < run.frameCount; ++frame) {
    FSSpec numbered = spec;
    if (run.frameCount > 1 && CompileStillFileName(spec.name, frame, digits, numbered.name) != noErr)
      return paramErr;
    FSpDelete(&numbered);
    const int32_t result = compileInto(run, chosen, numbered, frame, frame, Output::Still, nullptr);
    if (result != 0) return result;
  }
  return 0;
}

// Step 11: the written file joins the media file table and is described;
// a file the importers cannot describe leaves the table again.
void openWhenDone(const FSSpec &spec, bool still) {
  if (exists(spec.name) == 0) return;
  const int16_t fileID = AddFSSpec(&spec, 0);
  if (fileID <= 0) return;
  if (still) SetFileIsFramestore(fileID, 1);
  FileInfoRec info{};
  if (GetInfo(fileID, &info, 1) != 0) ReleaseFile(fileID);
}

void reportFailure(int32_t result) {
  if (result > 0 && result != kCompileNothingDone)
    AlertSystem(0, 0, kCompileAlerts, kCompileErrorAlert, 0, result);
  else if (result < 0)
    AlertSystem(0, 0, kCompileAlerts, kCompileFailedAlert, 0, result);
}

int32_t runCompile(Output output, const FSSpec *prepared, int32_t clipID, intptr_t timeline, const TDB *timeBase,
                   Handle callerSettings, int32_t first, int32_t count, void *callerRecord) {
  CompileScope scope;
  SettingsCopy copy;
  if (const OSErr copied = copySettings(callerSettings, output, scope.previousSettings(), copy); copied != noErr)
    return copied;
  CompileRun run;
  run.settings = copy.block;
  ProjectSettings &s = run.values();
  if (output == Output::Audio) {
    s.general.dovideo = 0;
    s.general.doaudio = 1;
  } else if (output == Output::Still) {
    s.general.dovideo = 1;
    s.general.doaudio = 0;
  }
  run.clipID = clipID;
  s.exportrun.clipID = clipID;
  s.exportrun.timeline = timeline;
  s.exportrun.callerValue1 = first;
  s.exportrun.callerValue2 = count;
  if (clipID != 0 && !IsValidClipID(clipID)) return paramErr;

  if (psetValidateProjectSettings(copy.block, settingsKind(output)) != 0) return kCompileNothingDone;
  FSSpec spec{};
  if (!chooseOutput(prepared, s, spec)) return kCompileNothingDone;
  Chosen chosen;
  if (const int32_t found = findCompiler(s, output, chosen); found != 0) return found;
  // An output that is a media file of the project would be read while it
  // is written over.
  if (FindName(spec.name, 0, 0) != nullptr) return compFileInUse;

  run.timeline = clipID != 0 ? nullptr : reinterpret_cast<Handle>(timeline);
  if (clipID == 0 && run.timeline == nullptr) {
    run.timeline = compositionTimeline();
    if (run.timeline == nullptr) return kCompileNothingDone;
  }
  if (const int32_t placed = placeRange(run, timeBase, first, count); placed != 0) return placed;
  TDB_SetTimeRecord(0, run.exportBase.scale, run.exportBase.samp, &s.exportrun.timeBase);
  if (s.general.dovideo != 0 && output != Output::Custom && !fitsSubtype(s, chosen.subtype)) {
    AlertSystem(0, 0, kSizeAlertList, kSizeAlert, 0, 0);
    return kCompileTooLarge;
  }

  CompileRec record{};
  run.record = &record;
  SetAGlobal(kSlotProjectSettings, reinterpret_cast<intptr_t>(copy.block));
  int32_t result = openSequence(run);
  // Delivered frames of a crop that is not scaled back have the crop's size.
  s.video.width = run.outBounds.right;
  s.video.height = run.outBounds.bottom;
  if (result == 0) {
    setActiveRun(&run);
    const compilers::CompileSession session{nullptr, getFrame, describeFrame, getAudio, writeSettings};
    const compilers::CompileSession *outer = compilers::setCompileSession(&session);
    result = output == Output::Still ? compileStills(run, chosen, spec)
                                     : compileInto(run, chosen, spec, 0, run.frameCount - 1, output, callerRecord);
    compilers::setCompileSession(outer);
    setActiveRun(nullptr);
  }
  closeSequence(run);
  SetAGlobal(kSlotProjectSettings, scope.previousSettings());
  if (s.general.reserved1 != 0 && (result == 0 || result == kCompileWrittenWithNote)) beep();
  if (written(result)) {
    if (s.general.openwhendone != 0) openWhenDone(spec, output == Output::Still && run.frameCount > 1);
    return result;
  }
  reportFailure(result);
  return result;
}

}  // namespace
}  // namespace luma::compile

using luma::compile::Output;
using luma::compile::runCompile;

extern "C" {

LUMA_API int32_t CompilerDoCompile(const FSSpec *output, int32_t clipID, intptr_t timeline, const TDB *timeBase,
                                   Handle settings, int32_t first, int32_t count) {
  return runCompile(Output::Movie, output, clipID, timeline, timeBase, settings, first, count, nullptr);
}

LUMA_API int32_t CompilerExportStill(const FSSpec *output, int32_t clipID, intptr_t timeline, const TDB *timeBase,
                                     Handle settings, int32_t first, int32_t count) {
  return runCompile(Output::Still, output, clipID, timeline, timeBase, settings, first, count, nullptr);
}

LUMA_API int32_t CompilerExportAudio(const FSSpec *output, int32_t clipID, intptr_t timeline, const TDB *timeBase,
                                     Handle settings, int32_t first, int32_t count) {
  return runCompile(Output::Audio, output, clipID, timeline, timeBase, settings, first, count, nullptr);
}

LUMA_API int32_t CompilerExportCustom(const FSSpec *output, int32_t clipID, intptr_t timeline, const TDB *timeBase,
                                      Handle settings, int32_t first, int32_t count, void *callerRecord) {
  return runCompile(Output::Custom, output, clipID, timeline, timeBase, settings, first, count, callerRecord);
}

}  // extern "C"
