// The program's entry: a tool command (app/tool_commands.hpp), or its
// arguments (see usageText in app/arguments.cpp), then the program itself.
// SIGINT and SIGTERM close the main frame, which shuts the program down in
// order.
#include <cstdio>

#include "app/arguments.hpp"
#include "app/program.hpp"
#include "app/render_arguments.hpp"
#include "app/signal_watch.hpp"
#include "app/tool_commands.hpp"

int main(int argc, char **argv) {
  // "scendra render", "scendra formats", "scendra info": one job without a
  // window, then the exit status.
  if (argc > 1 && scendra::isToolCommand(argv[1]))
    return scendra::runToolCommand({argv + 1, static_cast<size_t>(argc - 1)});
  const auto parsed = scendra::parseArguments({argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0)});
  if (std::holds_alternative<scendra::ShowHelp>(parsed)) {
    std::fputs(scendra::usageText().c_str(), stdout);
    return 0;
  }
  if (const auto *error = std::get_if<scendra::ArgumentError>(&parsed)) {
    std::fprintf(stderr, "scendra: %s\n\n%s", error->message.c_str(), scendra::usageText().c_str());
    return 2;
  }
  scendra::SignalWatch closeOnSignal;
  return scendra::runProgram(std::get<scendra::ProgramOptions>(parsed));
}
