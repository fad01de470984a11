#include "app/progress_window.hpp"

#include <map>
#include <string>

#include "app/built_in_handlers.hpp"

namespace scendra {
namespace {

constexpr const char *kOwnText = "Working...";

// One window's state, created with these defaults the first time the window is looked up with
// operator[].
struct Progress {
  std::string text = kOwnText;
  intptr_t done = 0;
  intptr_t total = 100;
  bool stopRequested = false;
};
std::map<platform::WindowId, Progress> gProgress;
ProgressReporter gReporter = nullptr;

// A headless window shows its text and the bar's share in its title.
void show(platform::WindowId window, const Progress &progress) {
  // The bar's share in per cent; a total of 0 or below shows 0% instead of dividing by it.
  // Example: done 30 of total 120 gives 3000 / 120 = 25.
  const intptr_t percent = progress.total > 0 ? progress.done * 100 / progress.total : 0;
  platform::setWindowTitle(window, progress.text + " " + std::to_string(percent) + "%");
}

intptr_t progressProc(platform::WindowId window, uint32_t code, intptr_t wparam, intptr_t lparam) {
  if (code != platform::msg::kClose) return platform::defaultWindowProc(window, code, wparam, lparam);
  // The window stays until its owner disposes it; closing asks to stop.
  if (const auto found = gProgress.find(window); found != gProgress.end()) found->second.stopRequested = true;
  return 0;
}

int16_t newProgress(intptr_t, intptr_t, int16_t, HandlerNewResult *result) {
  platform::WindowCreateParams params;
  params.bounds = {0, 0, 320, 80};
  const platform::WindowId window = makeHandlerWindow(kProgressType, {"SDProgress", progressProc}, params);
  if (window == 0) return memFullErr;
  // gProgress[window] creates the record with its defaults, so the title starts as "Working...
  // 0%".
  show(window, gProgress[window]);
  result->window = window;
  return 0;
}

int16_t disposeProgress(WindowRef window) {
  gProgress.erase(window);
  destroyHandlerWindow(window);
  return 0;
}

int16_t progressMessage(WindowRef window, HandlerMessage *message) {
  const auto found = gProgress.find(window);
  if (found == gProgress.end()) return 0;
  Progress &progress = found->second;
  switch (message->code) {
    case kMsgProgressText: {
      const auto *text = reinterpret_cast<const char *>(message->param[0]);
      // A null or empty text falls back to the window's own text.
      progress.text = text != nullptr && *text != '\0' ? text : kOwnText;
      show(window, progress);
      return 0;
    }
    case kMsgProgress:
      progress.done = message->param[0];
      progress.total = message->param[1];
      show(window, progress);
      if (gReporter != nullptr && gReporter(progress.done, progress.total)) progress.stopRequested = true;
      // stopRequested is never cleared, so once a close or the reporter has asked to stop, this
      // and every later kMsgProgress answer 1.
      return progress.stopRequested ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace

void setProgressReporter(ProgressReporter reporter) { gReporter = reporter; }

const HandlerEntries kProgressEntries{newProgress, disposeProgress, progressMessage};

}  // namespace scendra
