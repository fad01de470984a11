// Message boxes and dialogs. Every alert of the system goes through one
// interface: headless by default (the text goes to standard error and the
// default button answers), scripted in tests (every call is recorded and
// answered from a script).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "lumacore/types.h"

namespace platform {

enum class AlertIcon { None, Information, Exclamation, Stop, Question };
enum class AlertButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };

// Answers, numbered like the classic message-box results.
enum class AlertAnswer : int32_t { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

struct AlertRequest {
  std::string caption;
  std::string text;
  AlertIcon icon = AlertIcon::None;
  AlertButtons buttons = AlertButtons::Ok;
  uint32_t owner = 0;  // window id, 0 for none
};

// The answer a box gives when nobody chooses: its first button.
AlertAnswer defaultAnswer(AlertButtons buttons);

// One item of a modal dialog: its number in the dialog, its text (an edit
// field's contents, a label) and its value (a check box or radio button's
// state, a list's selection).
struct DialogItem {
  int16_t item = 0;
  std::string text;
  int32_t value = 0;
  bool enabled = true;
};

// A modal dialog of the engine's resources, by number, with the items the
// caller fills before it runs.
struct DialogRequest {
  int16_t id = 0;
  std::string title;
  std::vector<DialogItem> items;
};

// How the dialog ended: the item that closed it (1 OK, 2 cancel, or another
// button) and the items as the user left them.
struct DialogResult {
  int16_t result = 1;
  std::vector<DialogItem> items;

  // The item of that number, or null.
  const DialogItem *find(int16_t item) const;
};

// The open-file dialog used to locate a missing file.
struct FileRequest {
  std::string title;
  std::vector<uint32_t> types;  // four-character file types offered
};

class LUMA_API DialogInterface {
 public:
  virtual ~DialogInterface() = default;
  virtual AlertAnswer messageBox(const AlertRequest &request) = 0;
  // Default: the dialog is closed by its default button (1), items unchanged.
  virtual DialogResult runDialog(const DialogRequest &request);
  // The chosen path; default: cancelled.
  virtual std::optional<std::string> chooseFile(const FileRequest &request);
};

// Writes the caption and full text to standard error; answers the default.
class LUMA_API HeadlessDialogs final : public DialogInterface {
 public:
  AlertAnswer messageBox(const AlertRequest &request) override;
};

// Records every request; answers from the scripts in order, then the default.
class LUMA_API ScriptedDialogs final : public DialogInterface {
 public:
  AlertAnswer messageBox(const AlertRequest &request) override;
  DialogResult runDialog(const DialogRequest &request) override;
  std::optional<std::string> chooseFile(const FileRequest &request) override;
  void script(AlertAnswer answer);
  // The next modal dialog ends with result; each given item replaces the
  // request's item of the same number (or is added).
  void scriptDialog(int16_t result, std::vector<DialogItem> items = {});
  // The next file dialog answers path (nullopt: cancelled).
  void scriptFile(std::optional<std::string> path);
  std::vector<AlertRequest> calls() const;
  std::vector<DialogRequest> dialogCalls() const;
  std::vector<FileRequest> fileCalls() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::deque<AlertAnswer> answers_;
  std::deque<DialogResult> dialogAnswers_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::vector<AlertRequest> calls_;
  std::vector<DialogRequest> dialogCalls_;
  std::vector<FileRequest> fileCalls_;
};

// The interface in use; the headless one unless another is installed.
LUMA_API DialogInterface &dialogs();
// Installs an interface (null restores the headless one). The caller keeps
// ownership and must keep it alive while installed.
LUMA_API void setDialogs(DialogInterface *dialogs);

// RAII installation for tests.
class ScopedDialogs {
 public:
  explicit ScopedDialogs(DialogInterface &d) { setDialogs(&d); }
  ~ScopedDialogs() { setDialogs(nullptr); }
  ScopedDialogs(const ScopedDialogs &) = delete;
  ScopedDialogs &operator=(const ScopedDialogs &) = delete;
};

}  // namespace platform
