/*
 * Runs the three tool commands: render loads or builds a project, picks a compiler from the
 * request and compiles the timeline to a file; formats lists compilers and importers; info
 * describes one media file. Each command creates an EngineSession, which sends engine alerts into
 * QuietDialogs and disposes the main frame when it ends, so every return path shuts the engine
 * down. Checks that need no engine, such as the output folder and file existence, run before the
 * session starts. Every failure goes through failure, which prints one line on stderr and returns
 * kExitFailure.
 */
#include "app/tool_commands.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_frame.hpp"
#include "app/progress_window.hpp"
#include "app/project_calls.hpp"
#include "app/render_arguments.hpp"
#include "app/signal_watch.hpp"
#include "app/startup.hpp"
#include "app/terminal_progress.hpp"
#include "app/timeline_build.hpp"
#include "lumacore/compile_driver.h"
#include "lumacore/compiler_host.h"
#include "lumacore/compilers.h"
#include "lumacore/file_types.h"
#include "lumacore/handlers.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_files.h"
#include "lumacore/project_settings.h"
#include "lumacore/worker_threads.h"
#include "platform/dialogs.hpp"

namespace scendra {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kLoadQuietly = 0;  // project loading: missing media made offline, no dialogs
// compileFailure reports this code the same way as compDiskFull, as a full disk.
constexpr OSErr kDiskFull = -34;

int32_t failure(const std::string &message) {
  std::fprintf(stderr, "scendra: %s\n", message.c_str());
  return kExitFailure;
}

// Unpacks the code's four bytes high byte first and drops trailing spaces, so a code of
// 'A','B','C',' ' prints as "ABC".
std::string fourCCText(FourCC code) {
  std::string text{static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                   static_cast<char>(code)};
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The reverse of fourCCText: "AB" is padded to "AB  " before packing, and text beyond four
// characters is ignored.
FourCC fourCCOf(const std::string &text) {
  std::string padded = text;
  padded.resize(4, ' ');
  return LUMA_FOURCC(padded[0], padded[1], padded[2], padded[3]);
}

// Alerts of the engine are kept, not printed: the command says what failed
// in one line of its own.
class QuietDialogs final : public platform::DialogInterface {
 public:
  // Stores the alert's text in texts and answers with the first button, so the engine carries on
  // as if the user had agreed.
  platform::AlertAnswer messageBox(const platform::AlertRequest &request) override {
    texts.push_back(request.text);
    // The first button answers, as no one is there to choose.
    switch (request.buttons) {
      case platform::AlertButtons::YesNo:
      case platform::AlertButtons::YesNoCancel: return platform::AlertAnswer::Yes;
      case platform::AlertButtons::RetryCancel: return platform::AlertAnswer::Retry;
      default: return platform::AlertAnswer::Ok;
    }
  }
  std::vector<std::string> texts;
};

// The engine for one command: started without a window of its own, shut
// down in order at the end.
class EngineSession {
 public:
  // The dialogs are installed before StartUp so alerts raised while starting are kept too; a
  // nonzero StartUp result leaves started_ false.
  EngineSession() {
    platform::setDialogs(&dialogs_);
    started_ = StartUp("") == 0;
  }
  // Clearing the dialogs here happens before dialogs_ is destroyed after the body, so the platform
  // is not left pointing at a destroyed object.
  ~EngineSession() {
    if (started_ && mainFrame() != 0) Dispose(mainFrame());
    platform::setDialogs(nullptr);
  }
  EngineSession(const EngineSession &) = delete;
  EngineSession &operator=(const EngineSession &) = delete;
  bool started() const { return started_; }

 private:
  QuietDialogs dialogs_;
  bool started_ = false;
};

// ---- render -------------------------------------------------------------------

TerminalProgress *gProgress = nullptr;

// The compile's progress reporter: it draws through gProgress while render has set it, and returns
// SignalWatch::interrupted(), so a caught signal is passed back to the compile on each report.
bool reportProgress(intptr_t done, intptr_t total) {
  if (gProgress != nullptr) gProgress->update(done, total);
  return SignalWatch::interrupted();
}

// The project, disposed with the object.
struct ProjectOwner {
  ScProject *project = nullptr;
  // Every early return in render after a project is loaded or built runs this, so the project is
  // disposed on all paths.
  ~ProjectOwner() {
    if (project != nullptr) projectCalls().dispose(project);
  }
};

// Why the output cannot be written, before anything is rendered.
std::string outputProblem(const std::string &output) {
  const fs::path path = output;
  // For "clip.mov" the folder is ".", for "out/clip.mov" it is "out", and "out/" has an empty
  // filename; the error_code overloads return false instead of throwing.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code error;
  if (path.filename().empty()) return "the output " + output + " names no file";
  if (!fs::is_directory(folder, error)) return "cannot write " + output + ": the folder " + folder.string() + " does not exist";
  // strerror(errno) reads the errno that access has just set.
  if (access(folder.c_str(), W_OK) != 0)
    return "cannot write " + output + ": the folder " + folder.string() + " is not writable (" + std::strerror(errno) + ")";
  if (fs::is_directory(path, error)) return "cannot write " + output + ": it is a folder";
  // Checked here so that render can copy the path into the FSSpec name later.
  if (output.size() >= kFSSpecPathBytes) return "cannot write " + output + ": the path is longer than 259 bytes";
  return {};
}

enum class ExportKind { Movie, Still, Audio };

// The compiler of the output (by --compiler, else by the output's
// extension) and what it writes; the message when there is none.
std::string findOutputCompiler(const RenderRequest &request, CompilerRec &compiler, ExportKind &kind) {
  // A type of 0 means the extension is not recognised, which is reported the same way as no
  // compiler found.
  const FourCC type = request.compiler.empty() ? ExtensionToType(request.output.c_str()) : fourCCOf(request.compiler);
  if (type == 0 || !FindCompiler(type, kAnyClassID, &compiler)) {
    const std::string what = request.compiler.empty()
                                 ? "'" + fs::path(request.output).extension().string() + "' files"
                                 : "files of type " + request.compiler;
    return "unknown format: no compiler writes " + what + " (scendra formats lists them)";
  }
  // The compiler writes pictures only when some subtype entry has its fileNumber and fileType; the
  // loop stops at the first match or when the index runs out.
  bool pictures = false;
  CompilerSubtypeRec subtype{};
  for (int32_t i = 0; !pictures && GetIndexedCompilerSubTypeEntry(i, &subtype); ++i)
    pictures = subtype.fileNumber == compiler.fileNumber && subtype.fileType == compiler.fileType;
  if (!request.subtype.empty() &&
      !FindCompilerSubtype(compiler.fileNumber, compiler.fileType, compiler.classID, fourCCOf(request.subtype), nullptr))
    return "unknown format: the compiler of " + fourCCText(compiler.fileType) + " has no subtype " + request.subtype;
  // With no picture subtype the kind is Audio; otherwise --stills or a still file type gives
  // Still, and anything else gives Movie.
  const bool still = request.stills || (GetTypeFlags(compiler.fileType) & kTypeFlagStill) != 0;
  kind = !pictures ? ExportKind::Audio : still ? ExportKind::Still : ExportKind::Movie;
  return {};
}

// Overwrites only what the request sets: width and height go together, as do rate scale and sample
// size, and zero leaves the project's value.
void applyOptions(const RenderRequest &request, const CompilerRec &compiler, ProjectSettings &s) {
  s.general.filetype = compiler.fileType;
  s.general.classid = compiler.classID;
  if (!request.subtype.empty()) s.video.subtype = fourCCOf(request.subtype);
  if (request.width > 0) {
    s.video.width = request.width;
    s.video.height = request.height;
  }
  if (request.rateScale > 0) {
    s.video.scale = request.rateScale;
    s.video.samplesize = request.rateSamp;
  }
  if (request.audioRate > 0) s.audio.audrate = request.audioRate;
  // 16 bits stores 1 and any other positive width stores 0; likewise 2 channels stores 1 and any
  // other count stores 0.
  if (request.audioBits > 0) s.audio.audsamplesize = request.audioBits == 16 ? 1 : 0;
  if (request.audioChannels > 0) s.audio.audstereo = request.audioChannels == 2 ? 1 : 0;
  // Nothing is opened after a command-line render.
  s.general.openwhendone = 0;
  s.general.reserved1 = 0;
}

std::string compileFailure(int32_t result, const std::string &output) {
  // Uses the same folder rule as outputProblem, so a bare file name reports ".".
  const std::string folder = fs::path(output).has_parent_path() ? fs::path(output).parent_path().string() : ".";
  switch (result) {
    case kCompileNoRenderer: return "cannot render a timeline: this build has no timeline renderer or mixer";
    case kCompileNoFrames: return "nothing to render: the range holds no frame";
    case kCompileNothingDone: return "no compiler can write " + output + " with these settings";
    case kCompileTooLarge: return "the frame size is outside what the compiler writes";
    case compFileInUse: return "cannot write " + output + ": it is a media file of the project";
    case compDiskFull:
    case kDiskFull: return "the disk holding " + folder + " is full: " + output + " was not written";
    case fnfErr: return "cannot write " + output + ": the folder " + folder + " does not exist";
    // Both codes are reported as a permission failure; any code not listed prints its number.
    case -54:
    case -44: return "cannot write " + output + ": permission denied";
    default: return "rendering " + output + " failed (error " + std::to_string(result) + ")";
  }
}

// The range of the request, in frames of the output rate.
void rangeFrames(const RenderRequest &request, const ProjectSettings &s, int32_t &first, int32_t &count) {
  // Request times become ticks of the output rate, divided by the sample size: with samp 1001, a
  // from at 30030 ticks gives first 30 and a to at 60060 gives count 30. A to at or before from
  // still gives count 1, and without a to, count stays 0.
  const int32_t scale = s.video.scale, samp = s.video.samplesize;
  first = request.from ? static_cast<int32_t>(request.from->ticks(scale, samp) / samp) : 0;
  count = 0;
  if (request.to) count = std::max<int32_t>(1, static_cast<int32_t>(request.to->ticks(scale, samp) / samp) - first);
}

int32_t render(const RenderRequest &request) {
  // The output and the project file are checked before the engine starts, so these failures cost
  // no start-up.
  if (const std::string problem = outputProblem(request.output); !problem.empty()) return failure(problem);
  if (!request.project.empty() && !fs::exists(request.project)) return failure("missing project file: " + request.project);
  // Declared before the engine, so signals are watched for the whole session and the watch ends
  // only after the engine has shut down.
  SignalWatch stopOnSignal;
  EngineSession engine;
  if (!engine.started()) return failure("the engine could not start (see the configuration file beside the program)");
  if (request.threads > 0) ScSetProcessorCount(request.threads);
  CompilerRec compiler{};
  ExportKind kind = ExportKind::Movie;
  // Runs after start-up so that the engine's compilers can be looked up.
  if (std::string problem = findOutputCompiler(request, compiler, kind); !problem.empty()) return failure(problem);
  const ProjectCalls &calls = projectCalls();

  ProjectOwner owner;
  std::string error;
  if (!request.project.empty()) {
    OSErr status = 0;
    owner.project = calls.load(request.project.c_str(), kLoadQuietly, &status);
    if (owner.project == nullptr)
      return failure("cannot read project " + request.project + ": " + calls.lastError());
  } else {
    // Without a project file, the timeline is built on a time base of the request's rate, or of
    // the project default rate when none is given.
    TDB base{};
    TDB_SetTimeRecord(0, request.rateScale > 0 ? request.rateScale : psetGetProjectScale(nullptr),
                      request.rateScale > 0 ? request.rateSamp : psetGetProjectSampleSize(nullptr), &base);
    owner.project = buildTimeline(request.timeline, base, error);
    if (owner.project == nullptr) return failure(error);
  }
  // The project is saved before anything is rendered, so --save takes effect even when the render
  // later fails.
  if (!request.savePath.empty() && calls.save(owner.project, request.savePath.c_str()) != noErr)
    return failure("cannot save project " + request.savePath + ": " + calls.lastError());

  // Starts from a copy of the global settings, overlaid by the project's own when it has them;
  // render disposes this copy after the compile.
  Handle settings = psetDupGlobalSettings();
  if (const Handle own = calls.settings(owner.project); own != nullptr) psetCopyProjectSettings(own, settings);
  if (settings == nullptr) return failure("out of memory");
  // Edits go into the copy only, and the project's own settings stay as loaded.
  ProjectSettings &s = *reinterpret_cast<ProjectSettings *>(*settings);
  applyOptions(request, compiler, s);
  int32_t first = 0, count = 0;
  rangeFrames(request, s, first, count);

  FSSpec output{};
  // outputProblem has already rejected paths of kFSSpecPathBytes bytes or more; the
  // value-initialised FSSpec supplies the zero bytes after the copied path.
  std::memcpy(output.name, request.output.c_str(), request.output.size());
  int32_t result = 0;
  {
    TerminalProgress progress(stderr);
    // gProgress and the reporter are set only for the compile and cleared before progress leaves
    // this block, so reportProgress never reaches a destroyed object.
    gProgress = &progress;
    setProgressReporter(reportProgress);
    New(kProgressKind, 0, 0, 0, 0);
    const auto timeline = reinterpret_cast<intptr_t>(calls.timeline(owner.project));
    // The three exporters share one signature, so the kind only picks which function to call.
    auto compile = kind == ExportKind::Still   ? CompilerExportStill
                   : kind == ExportKind::Audio ? CompilerExportAudio
                                               : CompilerDoCompile;
    result = compile(&output, 0, timeline, nullptr, settings, first, count);
    progress.finish();
    setProgressReporter(nullptr);
    gProgress = nullptr;
  }
  psetDisposeProjectSettings(settings);
  // An interrupted render keeps the partial file and exits with kExitInterrupted rather than
  // kExitFailure.
  if (result == compStopped) {
    std::fprintf(stderr, "scendra: stopped: %s holds the frames rendered so far\n", request.output.c_str());
    return kExitInterrupted;
  }
  // kCompileWrittenWithNote counts as success.
  if (result != 0 && result != kCompileWrittenWithNote) return failure(compileFailure(result, request.output));
  return 0;
}

// ---- formats and info -----------------------------------------------------------

int32_t formats() {
  EngineSession engine;
  if (!engine.started()) return failure("the engine could not start");
  std::printf("compilers (scendra render -o FILE, or --compiler TYPE):\n");
  CompilerRec compiler{};
  // Indexes from 0 until the engine reports no entry; each line shows the type code, the extension
  // and the compiler name.
  for (int32_t i = 0; GetIndexedCompilerEntry(i, &compiler); ++i) {
    char extension[256] = {};
    TypeToExtension(compiler.fileType, extension);
    std::printf("  %-5s %-10s %s\n", fourCCText(compiler.fileType).c_str(), extension, compiler.name);
  }
  std::printf("importers (media files a timeline may use):\n");
  FourCC type = 0;
  FourCC key = 0;
  int16_t flags = 0;
  for (int32_t i = 0; GetIndexedFileType(i, &type, &key, &flags); ++i) {
    // File types without an importer key, or whose importer is absent, are left out of the list.
    if (key == 0 || !ImporterExists(key)) continue;
    char extension[256] = {};
    TypeToExtension(type, extension);
    const char *description = TypeToDescription(type);
    std::printf("  %-5s %-10s %s\n", fourCCText(type).c_str(), extension, description != nullptr ? description : "");
  }
  return 0;
}

int32_t info(const std::string &path) {
  std::error_code ignored;
  // Checked before the engine starts, using error_code so that an unreadable path counts as
  // missing.
  if (!fs::exists(path, ignored)) return failure("missing media file: " + path);
  EngineSession engine;
  if (!engine.started()) return failure("the engine could not start");
  const FourCC type = ExtensionToType(path.c_str());
  const int16_t fileID = AddFile(path.c_str(), 0, 0, type);
  FileInfoRec media{};
  // Without a file id, described is fnfErr, so the check below fails.
  const int32_t described = fileID > 0 ? GetInfo(fileID, &media, 1) : fnfErr;
  // The importer's state of the open file goes with it before the engine ends.
  if (fileID > 0) FileClose(fileID);
  if (type == 0 || described != 0)
    return failure("unknown format: no importer reads " + path + (described != 0 && type != 0 ? " (error " + std::to_string(described) + ")" : ""));
  std::printf("file: %s\ntype: %s (%s)\n", path.c_str(), fourCCText(type).c_str(),
              TypeToDescription(type) != nullptr ? TypeToDescription(type) : "");
  if ((media.flags & kMediaHasVideo) != 0) {
    const TDB video = media.video;
    // Width and height are the frame rectangle's right minus left and bottom minus top; the rate
    // is scale over samp, so 30000 over 1001 prints 29.970, and the frame count is value over
    // samp.
    std::printf("video: %dx%d, %d bits, %.3f frames/s, %d frames\n", media.frame[2] - media.frame[0],
                media.frame[3] - media.frame[1], media.depth,
                video.samp > 0 ? static_cast<double>(video.scale) / video.samp : 0.0,
                video.samp > 0 ? video.value / video.samp : 0);
  }
  if ((media.flags & kMediaHasAudio) != 0) {
    const TDB audio = media.audio;
    // Flag 0x0200 selects 16 bits and 0x0100 selects stereo; the duration is value over the rate,
    // so 441000 at 44100 Hz prints 10.000 s.
    std::printf("audio: %d Hz, %d bits, %s, %.3f s\n", audio.scale, (media.audflags & 0x0200) != 0 ? 16 : 8,
                (media.audflags & 0x0100) != 0 ? "stereo" : "mono",
                audio.scale > 0 ? static_cast<double>(audio.value) / audio.scale : 0.0);
  }
  return 0;
}

}  // namespace

int32_t runToolCommand(std::span<const char *const> arguments) {
  const ToolRequest request = parseToolArguments(arguments);
  // Help goes to stdout with status 0, and a parse error goes to stderr with kExitUsage.
  if (const auto *help = std::get_if<ToolHelp>(&request)) {
    std::fputs(help->text.c_str(), stdout);
    return 0;
  }
  if (const auto *error = std::get_if<ToolError>(&request)) {
    std::fprintf(stderr, "scendra: %s\n", error->message.c_str());
    return kExitUsage;
  }
  if (const auto *renderRequest = std::get_if<RenderRequest>(&request)) return render(*renderRequest);
  if (std::holds_alternative<FormatsRequest>(request)) return formats();
  // Any request that is not help, error, render or formats is taken as info.
  return info(std::get<InfoRequest>(request).path);
}

}  // namespace scendra
