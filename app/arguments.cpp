/*
 * Turns the argument list, without the program name, into one of three outcomes: options to run
 * with, a request for help, or an error to print with the usage. Options are recognised until a
 * "--". Every other word, including "/l" and its media file, is joined onto
 * ProgramOptions::commandLine with single spaces. usageText holds the text printed for both help
 * and errors.
 */
#include "app/arguments.hpp"

#include <string_view>

namespace scendra {

std::string usageText() {
  return R"(usage: scendra [options] [document]
       scendra [options] /l <media file>
       scendra render|formats|info ...   (scendra render --help)

Starts Scendra: the engine, the preferences, the plug-ins in the plug-ins
folder beside the program, then opens the document when one is named, and
runs until the main window closes (Ctrl+C or SIGTERM closes it in order).

  document            a file to open with the window kind of its type (a
                      project .svp, or any file an installed plug-in opens)
  /l <media file>     open the project that the media file names as its maker

options:
  --headless          run without a display (the only way it runs today)
  --report            print what start-up found: folders, preferences,
                      memory, threads and plug-ins
  --verbose           with --report, also name the global slots that hold
                      each value
  --quit-after-startup
                      close the main window as soon as start-up is done
                      (implies --report); the exit status is 1 when the
                      named document could not be opened
  --help              print this text and exit

The configuration file SCEN60.INI lies beside the program; the preferences
are kept in $XDG_CONFIG_HOME/Korrim/Scendra (~/.config when unset).
)";
}

// The first help flag or unknown option ends the scan, so the words after it are never looked at.
// For example, "--bogus --help" gives an error and "--help --bogus" gives help. Given ["--report",
// "/l", "clip.avi"], the result is report true and commandLine "/l clip.avi".
ParsedArguments parseArguments(std::span<const char *const> arguments) {
  ProgramOptions options;
  bool documentOnly = false;  // after "--" every argument is the document
  for (const char *raw : arguments) {
    const std::string_view argument = raw;
    // A lone "-" is only one character long, so it is kept as a word and not treated as an option.
    if (!documentOnly && argument.starts_with("-") && argument.size() > 1) {
      if (argument == "--") {
        documentOnly = true;
      } else if (argument == "--help" || argument == "-h") {
        // Help wins at once, even when other options were already set.
        return ShowHelp{};
      } else if (argument == "--headless") {
        // the only display there is
      } else if (argument == "--report") {
        options.report = true;
      } else if (argument == "--verbose") {
        options.verbose = true;
      } else if (argument == "--quit-after-startup") {
        options.quitAfterStartup = true;
        // quitAfterStartup also sets report, so "--quit-after-startup" alone prints the start-up
        // report.
        options.report = true;
      } else {
        return ArgumentError{"unknown option '" + std::string(argument) + "'"};
      }
      continue;
    }
    // Words are rejoined with one space each. Two words "a" "b" therefore look the same as the
    // single argument "a b".
    if (!options.commandLine.empty()) options.commandLine += ' ';
    options.commandLine += argument;
  }
  return options;
}

}  // namespace scendra
