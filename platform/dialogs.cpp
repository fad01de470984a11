#include "platform/dialogs.hpp"

#include <atomic>
#include <cstdio>

namespace platform {

AlertAnswer defaultAnswer(AlertButtons buttons) {
  switch (buttons) {
    case AlertButtons::Ok:
    case AlertButtons::OkCancel:
      return AlertAnswer::Ok;
    case AlertButtons::YesNo:
    case AlertButtons::YesNoCancel:
      return AlertAnswer::Yes;
    case AlertButtons::RetryCancel:
      return AlertAnswer::Retry;
  }
  return AlertAnswer::Ok;
}

AlertAnswer HeadlessDialogs::messageBox(const AlertRequest &request) {
  static constexpr const char *kIconNames[] = {"", "info", "warning", "stop", "question"};
  const char *icon = kIconNames[static_cast<int>(request.icon)];
  std::fprintf(stderr, "[scendra alert%s%s] %s%s%s\n", *icon ? " " : "", icon,
               request.caption.c_str(), request.caption.empty() ? "" : ": ", request.text.c_str());
  return defaultAnswer(request.buttons);
}

AlertAnswer ScriptedDialogs::messageBox(const AlertRequest &request) {
  std::lock_guard lock(mutex_);
  calls_.push_back(request);
  if (answers_.empty()) return defaultAnswer(request.buttons);
  const AlertAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void ScriptedDialogs::script(AlertAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

std::vector<AlertRequest> ScriptedDialogs::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void ScriptedDialogs::clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  answers_.clear();
}

namespace {
HeadlessDialogs gHeadless;
std::atomic<DialogInterface *> gCurrent{nullptr};
}  // namespace

DialogInterface &dialogs() {
  DialogInterface *d = gCurrent.load();
  return d ? *d : gHeadless;
}

void setDialogs(DialogInterface *d) { gCurrent.store(d); }

}  // namespace platform
