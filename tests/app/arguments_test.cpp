/*
 * Checks that scendra::parseArguments turns an argument list into a variant holding
 * ProgramOptions, ShowHelp or ArgumentError. A table feeds in argument lists and compares the
 * joined document text and three flags. A second test covers help, an unknown option's message,
 * and that usageText names every option the parser accepts.
 */
#include "app/arguments.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Takes the vector by value, so each test can pass a braced list of C strings straight in.
scendra::ParsedArguments parse(std::vector<const char *> arguments) { return scendra::parseArguments(arguments); }

TEST(Arguments, OptionsAndTheDocument) {
  struct Row {
    std::vector<const char *> arguments;
    std::string commandLine;
    bool report, verbose, quit;
  };
  // The rows show these rules. Given with --quit-after-startup, "--headless" sets report. "/l" and
  // its file pass through as document text joined by one space. "--" makes the next argument a
  // document even when it starts with dashes. A lone "-" is a document.
  for (const Row &row : {Row{{}, "", false, false, false},
                         Row{{"--headless", "--quit-after-startup"}, "", true, false, true},
                         Row{{"--report", "--verbose", "/home/u/My Project.svp"}, "/home/u/My Project.svp", true, true, false},
                         Row{{"/l", "clip.avi"}, "/l clip.avi", false, false, false},
                         Row{{"--", "--odd name.svp"}, "--odd name.svp", false, false, false},
                         Row{{"-"}, "-", false, false, false}}) {
    const auto parsed = parse(row.arguments);
    const auto *options = std::get_if<scendra::ProgramOptions>(&parsed);
    ASSERT_NE(options, nullptr) << row.commandLine;
    EXPECT_EQ(options->commandLine, row.commandLine);
    EXPECT_EQ(options->report, row.report) << row.commandLine;
    EXPECT_EQ(options->verbose, row.verbose) << row.commandLine;
    EXPECT_EQ(options->quitAfterStartup, row.quit) << row.commandLine;
  }
}

TEST(Arguments, HelpAndUnknownOptions) {
  // Help wins even after another valid option, and "-h" gives the same result.
  EXPECT_TRUE(std::holds_alternative<scendra::ShowHelp>(parse({"--report", "--help"})));
  EXPECT_TRUE(std::holds_alternative<scendra::ShowHelp>(parse({"-h"})));
  const auto parsed = parse({"--quiet", "project.svp"});
  const auto *error = std::get_if<scendra::ArgumentError>(&parsed);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->message, "unknown option '--quiet'");
  // Every option the parser takes is in the help.
  for (const char *option : {"--headless", "--report", "--verbose", "--quit-after-startup", "--help", "/l"})
    EXPECT_NE(scendra::usageText().find(option), std::string::npos) << option;
}

}  // namespace
