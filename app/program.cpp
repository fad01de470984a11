/*
 * Runs the program once per process: a named start-up lock keeps two starts apart, and a running
 * main window found by class is brought forward instead of starting again. Start-up, key
 * forwarding, the frame's show state, the idle tick thread and the message loop then run in that
 * order, and the end shuts down QuickTime and may print a report. The lock is released only after
 * start-up succeeds, so a start that waited for it checks for a running window only after the
 * first one's start-up is done.
 */
#include "app/program.hpp"

#include <cstdio>

#include "app/idle_tick.hpp"
#include "app/main_frame.hpp"
#include "app/message_loop.hpp"
#include "app/startup.hpp"
#include "app/startup_report.hpp"
#include "platform/lock_mutex.hpp"
#include "platform/message_queue.hpp"
#include "platform/play_library.hpp"
#include "platform/quicktime_bridge.hpp"
#include "platform/windows.hpp"

namespace scendra {
namespace {

// A running instance in this process brought to the front instead of a second start.
bool bringRunningInstanceForward() {
  // Each class name is tried in turn; the first with a window wins, and its last active popup
  // rather than the window itself is activated.
  for (const char *windowClass : {"RuvevMain", "RuvevMain32"}) {
    const platform::WindowId running = platform::findWindow(windowClass);
    if (running == 0) continue;
    platform::activateWindow(platform::lastActivePopup(running));
    if (platform::isMinimized(running)) platform::showWindow(running, platform::ShowCommand::Restore);
    return true;
  }
  return false;
}

}  // namespace

int32_t runProgram(const ProgramOptions &options) {
  platform::NamedMutex startupLock("SCENDRA_INIT_MUTEX");
  // A timeout means another start held the lock for longer than startupLockWait, and this one ends
  // with 0; an error only warns and carries on without the lock.
  const platform::LockResult lock = startupLock.acquire(options.startupLockWait);
  if (lock == platform::LockResult::TimedOut) return 0;
  if (lock == platform::LockResult::Error)
    std::fprintf(stderr, "scendra: the start-up lock cannot be taken (%s); starting without it\n",
                 startupLock.lastError().message().c_str());
  if (bringRunningInstanceForward()) return 0;

  // A non-zero StartUp result ends the run with 0, not with that result.
  if (StartUp(options.commandLine) != 0) return 0;
  registerKeyForwarding();
  startupLock.release();

  const platform::WindowId frame = mainFrame();
  // Show states 2, 6 and 7 ask for a minimised frame; any other value leaves the frame as it is
  // here.
  if (options.showState == kShowMinimize || options.showState == kShowMinimized ||
      options.showState == kShowMinNoActive)
    platform::showWindow(frame, platform::ShowCommand::Minimize);
  if (options.report) printStartupReport(stdout, options.verbose);

  IdleTickThread idleTick(frame);
  // The close is only queued here; the message loop below handles it.
  if (options.quitAfterStartup) platform::postMessage(frame, platform::msg::kClose);
  platform::ServicePlayIdleProcs();
  const int32_t exitCode = runMessageLoop();
  idleTick.stop();

  if (startupFacts().quickTimeAvailable) platform::qtQTTerminate(0);
  if (options.report) printShutdownReport(stdout, exitCode);
  // A script that named a document learns that it was not opened.
  if (options.quitAfterStartup && exitCode == 0 && !startupFacts().documentFailure.empty()) return 1;
  return exitCode;
}

}  // namespace scendra
