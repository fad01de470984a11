// scendra [--headless] [--quit-after-startup] [--report] [file]
//
// Headless is the only display there is for now; the option is accepted so
// that scripts say what they mean. --quit-after-startup closes the main frame
// as soon as start-up is done; --report prints what start-up set up. Any
// other argument is the document to open. SIGINT and SIGTERM close the main
// frame, which shuts the program down in order.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/program.hpp"
#include "app/signal_watch.hpp"

int main(int argc, char **argv) {
  scendra::ProgramOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--headless") continue;
    if (arg == "--quit-after-startup") {
      options.quitAfterStartup = true;
      options.report = true;
    } else if (arg == "--report") {
      options.report = true;
    } else if (arg == "--help") {
      std::printf("usage: scendra [--headless] [--quit-after-startup] [--report] [document]\n");
      return 0;
    } else {
      if (!options.commandLine.empty()) options.commandLine += ' ';
      options.commandLine += arg;
    }
  }
  scendra::SignalWatch closeOnSignal;
  return scendra::runProgram(options);
}
