/*
 * Implements the dialog interface's defaults, the headless and scripted variants, and the global
 * switch between them. dialogs() reads an atomic pointer and falls back to a static
 * HeadlessDialogs, so no set-up is needed before the first alert. ScriptedDialogs keeps one FIFO
 * of scripted answers and one log of requests for each kind of call, and every member takes the
 * same mutex.
 */
#include "platform/dialogs.hpp"

#include <algorithm>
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
  // Reached only for a value outside the enumerators, such as one made by a cast.
  return AlertAnswer::Ok;
}

const DialogItem *DialogResult::find(int16_t number) const {
  for (const DialogItem &entry : items) {
    if (entry.item == number) return &entry;
  }
  return nullptr;
}

DialogResult DialogInterface::runDialog(const DialogRequest &request) {
  return DialogResult{1, request.items};
}

std::optional<std::string> DialogInterface::chooseFile(const FileRequest &) { return std::nullopt; }

AlertAnswer HeadlessDialogs::messageBox(const AlertRequest &request) {
  static constexpr const char *kIconNames[] = {"", "info", "warning", "stop", "question"};
  const char *icon = kIconNames[static_cast<int>(request.icon)];
  // Example: icon Stop, caption "Disk", text "Full" prints "[scendra alert stop] Disk: Full"; with
  // icon None and no caption it prints "[scendra alert] Full".
  std::fprintf(stderr, "[scendra alert%s%s] %s%s%s\n", *icon ? " " : "", icon,
               request.caption.c_str(), request.caption.empty() ? "" : ": ", request.text.c_str());
  return defaultAnswer(request.buttons);
}

AlertAnswer ScriptedDialogs::messageBox(const AlertRequest &request) {
  std::lock_guard lock(mutex_);
  calls_.push_back(request);
  // The request is logged before an answer is chosen, so calls() also lists alerts answered by
  // default.
  if (answers_.empty()) return defaultAnswer(request.buttons);
  const AlertAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

DialogResult ScriptedDialogs::runDialog(const DialogRequest &request) {
  std::lock_guard lock(mutex_);
  dialogCalls_.push_back(request);
  // Starts from the request's items, so a script naming only some items leaves the rest as the
  // caller filled them. Example: request items 3 and 4, scripted items 4 and 9 give 3 unchanged, 4
  // replaced and 9 appended.
  DialogResult result{1, request.items};
  if (dialogAnswers_.empty()) return result;
  const DialogResult scripted = std::move(dialogAnswers_.front());
  dialogAnswers_.pop_front();
  result.result = scripted.result;
  for (const DialogItem &given : scripted.items) {
    auto it = std::find_if(result.items.begin(), result.items.end(),
                           [&](const DialogItem &entry) { return entry.item == given.item; });
    if (it != result.items.end()) {
      *it = given;
    } else {
      result.items.push_back(given);
    }
  }
  return result;
}

std::optional<std::string> ScriptedDialogs::chooseFile(const FileRequest &request) {
  std::lock_guard lock(mutex_);
  fileCalls_.push_back(request);
  if (fileAnswers_.empty()) return std::nullopt;
  // A scripted nullopt uses up one entry and answers cancelled, the same answer as an exhausted
  // script.
  std::optional<std::string> answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  return answer;
}

void ScriptedDialogs::scriptDialog(int16_t result, std::vector<DialogItem> items) {
  std::lock_guard lock(mutex_);
  dialogAnswers_.push_back(DialogResult{result, std::move(items)});
}

void ScriptedDialogs::scriptFile(std::optional<std::string> path) {
  std::lock_guard lock(mutex_);
  fileAnswers_.push_back(std::move(path));
}

std::vector<DialogRequest> ScriptedDialogs::dialogCalls() const {
  std::lock_guard lock(mutex_);
  return dialogCalls_;
}

std::vector<FileRequest> ScriptedDialogs::fileCalls() const {
  std::lock_guard lock(mutex_);
  return fileCalls_;
}

void ScriptedDialogs::script(AlertAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

std::vector<AlertRequest> ScriptedDialogs::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

// Clears the scripts as well as the logs, so afterwards every call gets its default answer.
void ScriptedDialogs::clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  answers_.clear();
  dialogCalls_.clear();
  dialogAnswers_.clear();
  fileCalls_.clear();
  fileAnswers_.clear();
}

namespace {
HeadlessDialogs gHeadless;
// Null means the headless instance answers; the installed object's lifetime stays with whoever
// installed it.
std::atomic<DialogInterface *> gCurrent{nullptr};
}  // namespace

DialogInterface &dialogs() {
  DialogInterface *d = gCurrent.load();
  return d ? *d : gHeadless;
}

void setDialogs(DialogInterface *d) { gCurrent.store(d); }

}  // namespace platform
