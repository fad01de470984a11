// Message boxes and dialogs. Every alert of the system goes through one
// interface: headless by default (the text goes to standard error and the
// default button answers), scripted in tests (every call is recorded and
// answered from a script).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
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

class LUMA_API DialogInterface {
 public:
  virtual ~DialogInterface() = default;
  virtual AlertAnswer messageBox(const AlertRequest &request) = 0;
};

// Writes the caption and full text to standard error; answers the default.
class LUMA_API HeadlessDialogs final : public DialogInterface {
 public:
  AlertAnswer messageBox(const AlertRequest &request) override;
};

// Records every request; answers from the script in order, then the default.
class LUMA_API ScriptedDialogs final : public DialogInterface {
 public:
  AlertAnswer messageBox(const AlertRequest &request) override;
  void script(AlertAnswer answer);
  std::vector<AlertRequest> calls() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::deque<AlertAnswer> answers_;
  std::vector<AlertRequest> calls_;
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
