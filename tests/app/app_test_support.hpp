// A private tree for a test of the program: program folder, configuration,
// documents, runtime folder, all under one temporary folder, with scripted
// dialogs and a chosen machine. LUMACORE_LIBRARY names the built engine library,
// SCENDRA_PROGRAM the built program (whose resources hold its messages).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/built_in_handlers.hpp"
#include "app/main_frame.hpp"
#include "lumacore/globals.h"
#include "platform/dialogs.hpp"
#include "platform/message_queue.hpp"
#include "platform/system_info.hpp"

namespace scendra::testing {

// A fresh handler table holding the built-in handlers, and the main frame
// made through it (hidden); 0 when either fails.
// A main frame made without a whole program tree still reads and writes the
// preferences: unless a test set the folder, they go to a scratch folder of
// this process, removed when it ends, never to the user's own.
inline void useScratchConfigFolder() {
  struct Scratch {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scendra-app-config-" + std::to_string(getpid()));
    ~Scratch() {
      std::error_code error;
      std::filesystem::remove_all(folder, error);
    }
  };
  static const Scratch scratch;
  if (std::getenv("XDG_CONFIG_HOME") == nullptr) setenv("XDG_CONFIG_HOME", scratch.folder.c_str(), 1);
}

inline platform::WindowId makeMainFrame() {
  useScratchConfigFolder();
  SetAGlobal(kSlotHandlerTable, reinterpret_cast<intptr_t>(NewHandleClear(kHandlerTableHeader)));
  if (registerBuiltInHandlers() != noErr || New(kMainFrameType, 0, 0, 0, false) != 0) return 0;
  return mainFrame();
}

// Closes the main frame of a started program and runs its messages until
// the loop would end: the program shuts down in order.
inline void closeProgram() {
  const platform::WindowId frame = mainFrame();
  if (frame == 0) return;
  platform::sendMessage(frame, platform::msg::kClose);
  platform::Message m;
  while (platform::getMessage(m)) platform::dispatchMessage(m);
}

class ProgramTree {
 public:
  ProgramTree() {
    static int serial = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("scendra-app-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(root_ / "program" / "plug-ins");
    std::filesystem::create_directories(root_ / "run");
    // The engine's resources are read from the library beside the program.
    std::filesystem::create_symlink(LUMACORE_LIBRARY, root_ / "program" / "liblumacore.so");
    setenv("SCENDRA_PROGRAM_DIR", (root_ / "program").c_str(), 1);
    setenv("SCENDRA_PROGRAM_FILE", SCENDRA_PROGRAM, 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root_ / "documents").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    setenv("SCENDRA_SYSTEM_CONFIG_DIR", (root_ / "system").c_str(), 1);
    platform::setDialogs(&dialogs);
    platform::setMemoryFiguresOverride(platform::MemoryFigures{2ull << 30, 1ull << 30, 1ull << 30, 1ull << 30});
  }
  ~ProgramTree() {
    platform::setDialogs(nullptr);
    platform::setMemoryFiguresOverride(std::nullopt);
    for (const char *name : {"SCENDRA_PROGRAM_DIR", "SCENDRA_PROGRAM_FILE", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_RUNTIME_DIR",
                             "SCENDRA_SYSTEM_CONFIG_DIR"})
      unsetenv(name);
    std::filesystem::remove_all(root_);
  }
  ProgramTree(const ProgramTree &) = delete;
  ProgramTree &operator=(const ProgramTree &) = delete;

  const std::filesystem::path &root() const { return root_; }
  std::filesystem::path program() const { return root_ / "program"; }
  std::filesystem::path configFile() const { return program() / "SCEN60.INI"; }
  void writeConfig(const std::string &text) const { std::ofstream(configFile()) << text; }
  std::string readConfig() const {
    std::ifstream in(configFile());
    return {std::istreambuf_iterator<char>(in), {}};
  }

  platform::ScriptedDialogs dialogs;

 private:
  std::filesystem::path root_;
};

}  // namespace scendra::testing
