/*
 * Runs start-up as one ordered sequence: it returns 1 at the first fatal check and 0 once the
 * command line and the start-up action are handled. Most steps store a number, or a newly
 * allocated block, in a numbered engine global with SetAGlobal, where later steps and the report
 * read it back. gFacts collects what the steps found, for startupFacts. Failures of the processor,
 * display, handler registration, main frame and frame memory steps go through failAfterResources.
 * The earlier failures and the PollenInit failure return 1 directly.
 */
#include "app/startup.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/built_in_handlers.hpp"
#include "app/command_line.hpp"
#include "app/configuration.hpp"
#include "app/debug_libraries.hpp"
#include "app/main_frame.hpp"
#include "app/pending_subsystems.hpp"
#include "app/pref_catalogue.hpp"
#include "app/pref_store.hpp"
#include "app/splash_window.hpp"
#include "app/startup_action.hpp"
#include "app/startup_checks.hpp"
#include "engine/audio/audio_tables.hpp"
#include "engine/plugins/discovery.hpp"
#include "engine/plugins/handler_table.hpp"
#include "engine/runtime/configuration_keys.hpp"
#include "engine/runtime/indexed_string.hpp"
#include "engine/runtime/lookup_tables.hpp"
#include "lumacore/alert.h"
#include "lumacore/clips.h"
#include "lumacore/compile_driver.h"
#include "lumacore/compiler_host.h"
#include "lumacore/frame_cache.h"
#include "lumacore/globals.h"
#include "lumacore/handlers.h"
#include "lumacore/importer_host.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/pixel_aspect.h"
#include "lumacore/pixel_copy.h"
#include "lumacore/plugin_discovery.h"
#include "lumacore/ppix.h"
#include "lumacore/project_settings.h"
#include "lumacore/record_module_host.h"
#include "lumacore/render_pipeline.h"
#include "lumacore/resources.h"
#include "lumacore/worker_threads.h"
#include "platform/dialogs.hpp"
#include "platform/folders.hpp"
#include "platform/key_messages.hpp"
#include "platform/keyboard_state.hpp"
#include "platform/play_library.hpp"
#include "platform/quicktime_bridge.hpp"
#include "platform/surface.hpp"
#include "platform/system_info.hpp"
#include "platform/threads.hpp"

namespace scendra {
namespace {

namespace fs = std::filesystem;

// Reset at the start of every StartUp call and filled in as the steps run. startupFacts hands out
// a reference to it.
StartupFacts gFacts;

// A path must be at most 259 bytes, so the zero-cleared block still ends in a zero.
constexpr int32_t kPathBlockBytes = 260;
constexpr int32_t kHandlerTableBytes = 46;
constexpr int32_t kBenchmarkRecordBytes = 324;

namespace config = luma::config;

void stopBox(const std::string &text, platform::WindowId owner) {
  platform::AlertRequest request;
  request.text = text;
  request.icon = platform::AlertIcon::Stop;
  request.owner = owner;
  platform::dialogs().messageBox(request);
}

// A pointer block holding a zero-terminated path; null when it does not fit.
Ptr newPathBlock(const std::string &path) {
  // Lengths at or above the block size are refused, so the last byte stays zero from
  // ScNewPtrClear. For example, a 259-byte path fits and a 260-byte path gives null.
  if (path.size() >= kPathBlockBytes) return nullptr;
  Ptr block = ScNewPtrClear(kPathBlockBytes);
  if (block != nullptr) std::memcpy(block, path.data(), path.size());
  return block;
}

// A pointer block holding an FSSpec of the path (volume 0, parent 0).
Ptr newSpecBlock(const std::string &path) {
  // The same rule applies against the FSSpec name field. The cleared block leaves every other
  // field 0 and the name terminated.
  if (path.size() >= sizeof(FSSpec::name)) return nullptr;
  Ptr block = ScNewPtrClear(sizeof(FSSpec));
  if (block != nullptr) std::memcpy(reinterpret_cast<FSSpec *>(block)->name, path.data(), path.size());
  return block;
}

// Slots hold integers, so pointers and handles are stored as intptr_t, and a null pointer stores
// 0.
void setSlotPointer(int32_t slot, const void *pointer) { SetAGlobal(slot, reinterpret_cast<intptr_t>(pointer)); }

void deletePreferencesWhenAsked() {
  // The preferences file is removed only when both Control and Shift are held. Errors from
  // locating or removing the file are ignored.
  if (!platform::keyDown(platform::vk::kControl) || !platform::keyDown(platform::vk::kShift)) return;
  std::error_code error;
  const fs::path file = preferencesFile(error);
  if (!error) fs::remove(file, error);
}

bool memoryIsSufficient() {
  // Slot 374 is not set yet: the file is named.
  const std::string requiredText = config::readText(config::kRequiredStartupKBytes, configurationFile());
  // With enough memory this returns at once. Otherwise the program file's resources are loaded
  // only to find the message text for the country.
  if (requiredStartupBytes(requiredText) <= availableForStartup(platform::memoryFigures())) return true;
  std::error_code error;
  auto loaded = luma::resources::loadModuleResources(platform::programFile(error));
  const luma::resources::ResourceSection none;
  // When the resources cannot be loaded, an empty section is passed instead, and
  // insufficientMemoryMessage falls back to its built-in text if no string is found.
  const auto *program = std::get_if<luma::resources::ResourceSection>(&loaded);
  // Owner 0, because the main frame does not exist yet.
  stopBox(insufficientMemoryMessage(program ? *program : none, platform::countryCode(), requiredText), 0);
  return false;
}

int32_t openFileLimit() {
  // A positive MaxOpenFiles setting is used, clamped to 20 through 1000. Otherwise the limit is
  // probed in a tmp folder under the app-data folder, or under the program folder when the
  // app-data folder cannot be found.
  if (auto configured = configuredOpenFileLimit(config::readNumber(config::kMaxOpenFiles))) return *configured;
  std::error_code error;
  fs::path base = platform::appDataFolder(error);
  if (error) base = platform::programFolder(error);
  // Recorded so the report says "probed" rather than "configured".
  gFacts.openFileLimitProbed = true;
  return probeOpenFileLimit((base / "tmp").string());
}

// Releases what start-up made before a failure that ends the program.
int32_t failAfterResources() {
  // Closes the resource file that InitResMgr opened. The returned 1 becomes StartUp's failure
  // code.
  CloseResFile(static_cast<int32_t>(GetAGlobal(kSlotEngineResFile)));
  MemoryTerminate();
  return 1;
}

// Processor check: whether the multimedia instruction set may be used, or
// nullopt when the processor cannot run the program at all.
std::optional<bool> processorAllowsMultimedia() {
  // Type 386 is refused outright. Type 486 runs without multimedia instructions, and its alert is
  // shown only on the first start, because the Warned486 key is written after it is shown.
  const int32_t type = platform::processorType();
  if (type == 386) {
    AlertSystem(0, 0, 1029, 3, 0, 0);
    return std::nullopt;
  }
  if (type == 486) {
    if (config::readNumber(config::kWarned486) == 0) {
      AlertSystem(0, 0, 1029, 3, 0, 0);
      config::writeNumber(config::kWarned486, 1);
    }
    return false;
  }
  return true;
}

bool displayAndSystemPass() {
  // Fails with its own alert when the screen depth is below 8 bits or the high byte of the system
  // version is below 0x0A. For example, 0x0903 masks to 0x0900 and fails, while 0x0A01 passes.
  if (platform::screenDepth() < 8) {
    AlertSystem(0, 0, 1029, 1, 0, 0);
    return false;
  }
  if ((platform::systemVersionWord() & 0xFF00u) < 0x0A00u) {
    AlertSystem(0, 0, 1029, 2, 0, 0);
    return false;
  }
  return true;
}

void chooseInstructionSet(bool allowed) {
  // Multimedia instructions are used only when the processor check allows them, NoMMX is 0 and the
  // processor reports them. Both slots below follow this one decision.
  const bool used = allowed && config::readNumber(config::kNoMMX) == 0 && platform::hasMultimediaInstructions();
  SetAGlobal(kSlotUseMultimediaSet, used ? 1 : 0);
  SetAGlobal(kSlotProcessorCode, used ? 0x6666 : 0x6660);
}

void makeBenchmarkRecord() {
  // The record is 324 bytes, so bytes 316 to 319 (set to 0) and 320 to 323 (set to 1) are its last
  // two 32-bit fields. If the allocation fails, the slot is set to 0 and the fields are skipped.
  Handle record = ScNewHandleClear(kBenchmarkRecordBytes);
  if (record != nullptr) {
    const int32_t zero = 0, one = 1;
    std::memcpy(*record + 316, &zero, sizeof zero);
    std::memcpy(*record + 320, &one, sizeof one);
  }
  setSlotPointer(kSlotBenchmarkRecord, record);
  SetAGlobal(kSlotBenchmarkState, 0);
}

void makeScratchBlocks() {
  // Each of the four slots gets its own empty handle rather than null.
  for (int32_t slot : {kSlotEmptyHandle155, kSlotEmptyHandle184, kSlotStatefulAudioFilters, kSlotEmptyHandle60})
    setSlotPointer(slot, ScNewHandle(0));
  setSlotPointer(kSlotRenderScratch, ScNewPtrClear(28));
  setSlotPointer(kSlotToolkitBlock512, ScNewPtrClear(512));
  setSlotPointer(kSlotToolkitBlock1024, ScNewPtrClear(1024));
}

bool reserveFrameMemoryOrFail() {
  // The first request comes from total physical memory and RamPreviewSize. On failure it is halved
  // until InitFMem accepts it or the size drops below 300,000 bytes.
  const uint64_t total = platform::memoryFigures().totalPhysical;
  const auto preview = static_cast<uint32_t>(config::readNumber(config::kRamPreviewSize));
  uint64_t tried = 0;
  // A request beyond 32 bits is no frame memory anyone gets: InitFMem caps
  // it far below.
  const auto initFMem = [](uint64_t bytes) {
    return InitFMem(static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX))) == 0;
  };
  const auto reserved = reserveFrameMemory(frameMemoryRequest(total, preview), initFMem, tried);
  if (reserved) {
    gFacts.frameMemoryBytes = *reserved;
    return true;
  }
  // tried holds the last size asked for, so the message shows the smallest request refused.
  char text[96];
  std::snprintf(text, sizeof text, "Fatal Memory Err. Avail = %llu, Req. = %llu",
                static_cast<unsigned long long>(total), static_cast<unsigned long long>(tried));
  // The main frame exists by this step, so the alert is owned by it.
  stopBox(text, mainFrame());
  return false;
}

void startQuickTime() {
  // If initialisation fails, quickTimeAvailable stays false and the one-time warning can fire
  // later. A version that acceptQuickTime rejects is terminated again right away.
  if (platform::qtQTInitialize(0) != 0) return;
  const int32_t check = config::readNumber(config::kCheckQuickTimeVersion);
  const uint32_t version = platform::qtQTVersion();
  if (acceptQuickTime(check, version)) {
    gFacts.quickTimeAvailable = true;
    SetAGlobal(kSlotQuickTimeVersion, static_cast<intptr_t>(version));
  } else {
    platform::qtQTTerminate(0);
  }
}

// The program's own module: what the main frame records as the program's
// instance (slot 229).
intptr_t programModule() { return reinterpret_cast<intptr_t>(dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD)); }

// Shown once: the preferences remember that it was.
void warnAboutMissingQuickTime() {
  if (gFacts.quickTimeAvailable) return;
  const FourCC item = LUMA_FOURCC('n', 'j', 's', 'q');
  const PrefsFile prefs;
  // The item existing with a nonzero length means the warning was already shown. If the
  // preferences cannot be opened, the alert appears on every start and nothing is written.
  if (prefs && prefItemLength(prefs.get(), item, 1000)) return;
  AlertSystem(0, 0, 1029, 4, 0, 0);
  const int32_t warned = 1;
  if (prefs) SetPrefItem(prefs.get(), &warned, sizeof warned, item, 1000);
}

// The start-up action, once forced to a new project by the configuration,
// which then forgets it; the preference keeps the user's own choice.
void runStartupActionUnless(bool opened) {
  // preferred keeps the user's value so that it can be put back after a forced run.
  const intptr_t preferred = GetAGlobal(kSlotStartupAction);
  const bool forced = config::readNumber(config::kLoadSettingsAtStartup) != 0;
  if (forced) {
    // The key is cleared before the action runs, so the next start follows the preference again.
    config::writeNumber(config::kLoadSettingsAtStartup, 0);
    SetAGlobal(kSlotStartupAction, 3);
  }
  SetAGlobal(kSlotLayoutAnswer, 0);
  // When a document was opened, -1 is recorded and no action runs.
  gFacts.startupAction = opened ? -1 : GetAGlobal(kSlotStartupAction);
  if (!opened) runStartupAction(GetAGlobal(kSlotStartupAction));
  // Restored only after the action has run, so only this run sees action 3.
  if (forced) SetAGlobal(kSlotStartupAction, preferred);
}

// Handlers whose kinds begin with '@' start with the program (kind 4 of
// New); one that fails is forgotten. Then those beginning with '!' or '@'
// hear that start-up is done (kind 5).
void startPluginHandlers() {
  // Two passes over the handler types, so kind 5 goes out only after every '@' handler has had its
  // kind 4 call.
  constexpr int16_t kStartHandler = 4, kStartupDone = 5;
  // The first character is taken from the top byte of the four-character code.
  const auto first = [](FourCC type) { return static_cast<char>(type >> 24); };
  for (const FourCC type : luma::handlerTypes()) {
    if (first(type) == '@' && New(type, 0, kStartHandler, 0, false) != 0) luma::plugins::forgetWindowKind(type);
  }
  for (const FourCC type : luma::handlerTypes()) {
    if (first(type) == '@' || first(type) == '!') New(type, 0, kStartupDone, 0, false);
  }
}

}  // namespace

const StartupFacts &startupFacts() { return gFacts; }

int32_t StartUp(const std::string &commandLine) {
  // Cleared so that a repeated call reports only this run.
  gFacts = {};
  // Runs before anything else reads the preferences.
  deletePreferencesWhenAsked();

  std::error_code error;
  const fs::path programFolder = platform::programFolder(error);
  const std::string programPath = programFolder.string();
  // The program path must fit an FSSpec name, because it is stored that way in the program folder
  // slot. SCEN60.INI must also be accepted as the configuration file in that folder.
  if (error || programPath.size() >= sizeof(FSSpec::name) ||
      !setConfigurationFile(programFolder / "SCEN60.INI")) {
    stopBox("The program folder " + programPath + " cannot be used: its path is missing or too long.", 0);
    return 1;
  }
  // Checked before the engine's memory manager starts. A failure shows its own message.
  if (!memoryIsSufficient()) return 1;

  if (InitMemoryMgr() != noErr) return 1;
  SetupGlobals();
  SetAGlobal(kSlotEngineThread, static_cast<intptr_t>(platform::currentThreadId()));
  setSlotPointer(kSlotProgramFolder, newSpecBlock(programPath));
  setSlotPointer(kSlotConfigPath, configurationPathBuffer());
  SetAGlobal(kSlotMinFreePixAlloc, config::readNumber(config::kMinFreePixAlloc));
  // Comes after setConfigurationFile, since a configured MaxOpenFiles is read from that file.
  gFacts.openFileLimit = openFileLimit();
  SetAGlobal(kSlotOpenFileBudget, gFacts.openFileLimit);

  // A result of -1 means the engine library's resources could not be opened. The same number goes
  // into two slots.
  const int32_t engineModule = InitResMgr((programFolder / "liblumacore.so").c_str());
  if (engineModule == -1) return 1;
  SetAGlobal(kSlotEngineResFile, engineModule);
  SetAGlobal(kSlotEngineModule, engineModule);

  // The plug-ins folder is the program path plus string 74 of list 1003. It is stored both as a
  // path block and as an FSSpec, and either becomes null when the path is too long for it.
  const std::string pluginsPath = programPath + luma::indexedString(1003, 74);
  setSlotPointer(kSlotPluginsFolderPath, newPathBlock(pluginsPath));
  setSlotPointer(kSlotPluginsFolder, newSpecBlock(pluginsPath));
  const fs::path korrim = platform::documentsFolder(error) / "Korrim";
  // The folder is created only when the documents folder was found. The documents slot gets the
  // inner path either way.
  if (!error) platform::createFolders(korrim);
  setSlotPointer(kSlotDocumentsFolder, newPathBlock((korrim / "Scendra").string()));
  // MinRamFree is configured in kilobytes. For example, 2048 stores 2,097,152.
  SetAGlobal(kSlotMinRamFree, static_cast<intptr_t>(config::readNumber(config::kMinRamFree)) * 1024);

  const auto multimediaAllowed = processorAllowsMultimedia();
  // The processor is checked first, and the display and system check runs only when the processor
  // can run the program at all.
  if (!multimediaAllowed || !displayAndSystemPass()) return failAfterResources();

  SetAGlobal(kSlotThemeActive, 0);  // the headless display has no visual theme
  SetAGlobal(kSlotNextClipID, 1);
  SetAGlobal(kSlotConstant310, 0x310);
  SetAGlobal(kSlotConstant500, 0x500);
  InitMP();
  // Dereferenced only after the check above has ruled out nullopt.
  chooseInstructionSet(*multimediaAllowed);
  ScBNInitialize();
  pending::ReadKeyboardFile();
  // Only the first byte of the decimal separator string is stored.
  SetAGlobal(kSlotDecimalSeparator, static_cast<uint8_t>(platform::decimalSeparator().c_str()[0]));
  SetAGlobal(kSlotJapaneseSystem, 0);
  if (pending::PollenInit() != 0) {
    AlertSystem(0, 0, 1006, 7, 0, 0);
    return 1;
  }
  pending::InstallLX40StamenSuites();
  pending::storeFontMetrics();
  InitClipQueue();
  InitFileQueue();

  // The handler table is created zero-filled just before the built-in handlers are registered.
  setSlotPointer(kSlotHandlerTable, ScNewHandleClear(kHandlerTableBytes));
  if (registerBuiltInHandlers() != noErr) return failAfterResources();
  installMemoryRelease();
  setSlotPointer(kSlotDeviceName, ScNewPtrClear(256));
  // A failed GetPrefs does not stop start-up. It only marks the report line.
  gFacts.preferencesLoaded = GetPrefs() != 0;
  SetAGlobal(kSlotStarted, 1);
  // The main frame is created with the program's module handle. A nonzero result, or no main frame
  // afterwards, ends start-up.
  if (New(kMainFrameType, 0, 0, programModule(), true) != 0 || mainFrame() == 0) return failAfterResources();
  SetAGlobal(kSlotRealTimePlayback, platform::realTimePlaybackEnabled() ? 1 : 0);
  SetAGlobal(kSlotPrintToVideoFixed, config::readNumber(config::kPrintToVideoFixed));

  // The splash window lives from here until the Dispose call below, so the status lines between
  // these points appear on it.
  New(kSplashType, 0, 0, 0, true);
  for (int repaint = 0; repaint < 3; ++repaint) SDSendMessage(kMainFrameType, kMsgRepaintAll, 0, 0, 0, 0);
  pwInit();
  SetAGlobal(kSlotScreenDepth, platform::screenDepth());
  SetAGlobal(kSlotScreenPalette, reinterpret_cast<intptr_t>(&platform::systemPalette()));
  setSlotPointer(kSlotImporterTable, ScNewHandleClear(kHandlerTableBytes));
  SDSendMessage(kMainFrameType, kMsgBuildUtilityRecord, 0, 0, 0, 0);
  pending::CreatePMul();
  // Only the first byte of strings 1 and 2 of list 1016 is kept.
  SetAGlobal(kSlotString1016_1, static_cast<uint8_t>(luma::indexedString(1016, 1).c_str()[0]));
  SetAGlobal(kSlotString1016_2, static_cast<uint8_t>(luma::indexedString(1016, 2).c_str()[0]));
  luma::buildLookupTables();
  luma::audio::buildAudioTables();
  SetAGlobal(kSlotDispatchDirectly, 0);
  SetAGlobal(kSlotMaxRecursionDepth, config::readNumber(config::kMaxRecursionDepth));
  SetAGlobal(kSlotMaxAudRecursionDepth, config::readNumber(config::kMaxAudRecursionDepth));
  makeBenchmarkRecord();
  luma::plugins::loadEngineFileTypes();
  SetAGlobal(kSlotMaxTimeline, config::readNumber(config::kMaxTimeline));
  SetAGlobal(kSlotVFWWatchTimer, config::readNumber(config::kVFWWatchTimer));
  makeScratchBlocks();
  InitProjectSettings();

  // The indexes are strings of status list 1009, shown as the steps run. Status 3 appears only
  // when the icon worlds were created.
  showSplashStatus(4);
  pending::createDitherWorlds();
  showSplashStatus(2);
  if (pending::createIconWorlds()) showSplashStatus(3);
  showSplashStatus(8);
  ScPixelAspectRatioInit();
  // error is reused here. The number of libraries loaded goes only to the report.
  gFacts.debugLibraries = loadDebugLibraries(platform::systemConfigFolder(error), pluginsPath);

  // Frame memory is reserved before the frame queue, the importers and the plug-ins start.
  if (!reserveFrameMemoryOrFail()) return failAfterResources();
  InitFrameQueue();
  startQuickTime();
  InitImporters();
  InitRenderPipeline();
  InitCompilers();
  InitRecordModules();
  AddPlugins();
  startPluginHandlers();
  showSplashStatus(12);
  pending::createPalettes();
  showSplashStatus(5);
  pending::createEditingPalettes();
  showSplashStatus(9);
  SDSendMessage(kMainFrameType, kMsgChooseDeviceControl, 0, 0, 0, 0);
  SDSendMessage(kMainFrameType, kMsgRepaintAll, 0, 0, 0, 0);
  // Only the first splash window found is disposed.
  Dispose(GetFirstWind(kSplashType));
  SetAGlobal(kSlotGroupScrapState, -1);
  warnAboutMissingQuickTime();
  ResetProjectDefaultExportNames();

  // The document named on the command line is handled last. Its failure text goes to the report,
  // and whether it opened decides whether the start-up action runs.
  const CommandLineOutcome document = openCommandLine(commandLine);
  gFacts.documentFailure = document.failure;
  runStartupActionUnless(document.opened);
  SetAGlobal(kSlotVideoHWRelease, config::readNumber(config::kVideoHWRelease));
  SetAGlobal(kSlotValidateClips, config::readNumber(config::kValidateClips));
  // Reaching this line means success. The two settings above are read only after the start-up
  // action has run.
  return 0;
}

}  // namespace scendra
