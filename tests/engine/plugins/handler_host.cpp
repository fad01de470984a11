/*
 * Sets up and tears down the engine state every handler test needs: memory, globals, the engine's
 * resource file, a visible main frame, an empty handler table, the file queue, and the test
 * handler module added as a file. The plug-in's event log is a per-process file in the temp
 * directory. Its path reaches the plug-in through SCENDRA_HANDLER_LOG. The main frame's window
 * procedure appends "tick" lines to the same file, and takeLog reads and deletes it. SetUp stores
 * each object in its global slot right after making it, and TearDown frees them in roughly the
 * reverse order.
 */
#include "handler_host.hpp"

#include <unistd.h>

#include <fstream>

#include "lumacore/globals.h"
#include "lumacore/media_files.h"
#include "lumacore/memory.h"
#include "lumacore/resources.h"
#include "platform/windows.hpp"

namespace handlers_test {

namespace {

// The message code that the main frame logs as an idle tick; IdleTicks in the window tests sends
// this same value.
constexpr uint32_t kIdleTick = 0x81FB;

// The process id in the name keeps parallel test processes apart. takeLog deletes the file, so
// every read starts from nothing.
std::filesystem::path logPath() {
  return std::filesystem::temp_directory_path() / ("scendra-handlers-" + std::to_string(getpid()) + ".log");
}

// The temporary stream is closed at the end of the statement, so each line is on disk before
// anyone reads it. If takeLog removed the file, it is made again.
void appendToLog(const std::string &line) { std::ofstream(logPath(), std::ios::app) << line << '\n'; }

void registerClasses() {
  // SetUp runs for every test, but the classes only need registering once per process.
  if (platform::isClassRegistered("HandlerTestWindow")) return;
  platform::registerClass({"HandlerTestWindow", platform::defaultWindowProc});
  // The main frame notes every idle tick it takes in the plug-in's log, so
  // that ticks and handler events appear in one sequence.
  platform::registerClass({"HandlerTestFrame", [](WindowRef window, uint32_t code, intptr_t w, intptr_t l) {
                             if (code == kIdleTick) appendToLog("tick");
                             return platform::defaultWindowProc(window, code, w, l);
                           }});
}

}  // namespace

void HandlerHost::SetUp() {
  InitMemoryMgr();
  SetupGlobals();
  SetAGlobal(kSlotOpenFileBudget, 100);
  engine = InitResMgr(LUMACORE_LIBRARY);
  // ASSERT_NE returns from SetUp on -1, so no later step runs without the engine's resources.
  ASSERT_NE(engine, -1);
  SetAGlobal(kSlotEngineResFile, engine);
  registerClasses();
  platform::WindowCreateParams params;
  params.className = "HandlerTestFrame";
  params.bounds = {0, 0, 800, 600};
  params.visible = true;
  frame = platform::createWindow(params);
  // Handler windows are made as children of the window in this slot, as the window tests check
  // with parentWindow.
  SetAGlobal(kSlotMainFrame, frame);
  // Only a zeroed header, so the table has no entries until registerType or AddMethod grows it.
  SetAGlobal(kSlotHandlerTable, reinterpret_cast<intptr_t>(NewHandleClear(kHandlerTableHeader)));
  InitFileQueue();
  // Every type added by registerType points at this file number, which ties it to the test handler
  // module.
  fileNumber = AddFile(TEST_HANDLER_MODULE, 0, 0, fourCC("HDLR"));
  ASSERT_NE(fileNumber, 0);
  log_ = logPath();
  // Removes any log left by an earlier process with the same id before the plug-in writes to it.
  std::filesystem::remove(log_);
  setenv("SCENDRA_HANDLER_LOG", log_.c_str(), 1);
}

void HandlerHost::TearDown() {
  // Disposed through their handler, so that the plug-in is let go.
  for (const WindowRef child : platform::childWindows(frame)) {
    if (HasScendraWindowData(child)) {
      // The test plug-in refuses to dispose a window titled "refuse". Clearing the title lets
      // every handler window go, so its plug-in is unloaded.
      platform::setWindowTitle(child, "");
      Dispose(child);
    }
  }
  platform::destroyWindow(frame);
  // The window counts handle is never set here: it comes from the engine's own window bookkeeping.
  DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)));
  DisposeHandle(reinterpret_cast<Handle>(GetAGlobal(kSlotWindowCounts)));
  KillFileQueue();
  CloseResFile(engine);
  std::filesystem::remove(log_);
}

void HandlerHost::registerType(FourCC type) {
  // No built-in methods: only the file number links the type to the test handler module.
  const HandlerMethod none[kHandlerMethodCount] = {};
  ASSERT_EQ(AddMethod(type, none, reinterpret_cast<Handle>(GetAGlobal(kSlotHandlerTable)), fileNumber), noErr);
}

int16_t HandlerHost::make(FourCC type, const char *title, bool show) {
  // The type is passed both as the handler key and as the creation parameter. The title pointer
  // travels as an integer.
  return New(type, type, 0, reinterpret_cast<intptr_t>(title), show);
}

// The engine sets this slot when a window is made; the failure tests expect 0 when nothing was
// made.
WindowRef HandlerHost::lastMade() const { return static_cast<WindowRef>(GetAGlobal(kSlotLastNewWindow)); }

std::vector<std::string> HandlerHost::takeLog() {
  std::vector<std::string> lines;
  {
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  std::filesystem::remove(log_);
  return lines;
}

}  // namespace handlers_test
