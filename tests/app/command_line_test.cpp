/*
 * Tests how the command-line text becomes a document to open. documentFromCommandLine returns
 * nullopt for empty text or for a "/l" switch whose media file yields no project; otherwise it
 * returns the text as a plain path. openCommandLine reports each failure in its outcome and in a
 * dialog whose text is checked.
 */
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "app/startup.hpp"
#include "app_test_support.hpp"

TEST(CommandLine, NamesADocumentOrALinkedMediaFile) {
  scendra::testing::ProgramTree tree;
  const std::string media = (tree.root() / "clip.avi").string();
  // A one-byte file, so the "/l" cases reach a real file that holds no project link.
  std::ofstream(media) << "x";

  EXPECT_EQ(scendra::documentFromCommandLine(""), std::nullopt);
  const auto plain = scendra::documentFromCommandLine("/home/u/My Project.svp");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->path, "/home/u/My Project.svp");
  EXPECT_FALSE(plain->throughLink);
  // "/l" with a media file that holds no project link opens nothing, so the
  // start-up action runs instead.
  EXPECT_EQ(scendra::documentFromCommandLine("/l  " + media), std::nullopt);
  // The switch is taken in either case and with no space before the path.
  EXPECT_EQ(scendra::documentFromCommandLine("/L" + media), std::nullopt);
  EXPECT_EQ(scendra::documentFromCommandLine("/l /no/such/file.avi"), std::nullopt);
  EXPECT_FALSE(scendra::openCommandLine("/l " + media).opened);
  // Two characters are not a switch.
  ASSERT_TRUE(scendra::documentFromCommandLine("/l"));
}

TEST(CommandLine, ADocumentThatCannotBeOpenedIsReported) {
  scendra::testing::ProgramTree tree;
  // The program is started before documents are opened, and closeProgram ends it after the rows.
  ASSERT_EQ(scendra::StartUp(""), 0);
  const std::string project = (tree.root() / "Wedding.svp").string();
  const std::string notes = (tree.root() / "notes.xyz").string();
  std::ofstream(project) << "x";
  std::ofstream(notes) << "x";
  struct Row {
    std::string path;
    std::string reason;
  };
  // The three reasons are a missing file, an unknown extension, and a known type with no plug-in
  // to open it.
  for (const Row &row : {Row{(tree.root() / "missing.svp").string(), "there is no such file."},
                         Row{notes, "File is an unsupported type."},
                         Row{project, "no installed plug-in opens Scendra Project (*.svp) documents."}}) {
    SCOPED_TRACE(row.path);
    const scendra::CommandLineOutcome outcome = scendra::openCommandLine(row.path);
    EXPECT_FALSE(outcome.opened);
    EXPECT_EQ(outcome.failure, row.reason);
    ASSERT_FALSE(tree.dialogs.calls().empty());
    EXPECT_EQ(tree.dialogs.calls().back().text, "The document " + row.path + " cannot be opened: " + row.reason);
  }
  // An empty command line opens nothing and leaves the failure text empty.
  EXPECT_TRUE(scendra::openCommandLine("").failure.empty());
  scendra::testing::closeProgram();
}
