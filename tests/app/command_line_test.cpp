#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "app_test_support.hpp"

TEST(CommandLine, NamesADocumentOrALinkedMediaFile) {
  scendra::testing::ProgramTree tree;
  const std::string media = (tree.root() / "clip.avi").string();
  std::ofstream(media) << "x";

  EXPECT_EQ(scendra::documentFromCommandLine(""), std::nullopt);
  const auto plain = scendra::documentFromCommandLine("/home/u/My Project.svp");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->path, "/home/u/My Project.svp");
  EXPECT_FALSE(plain->throughLink);
  // "/l" with a media file that holds no project link opens nothing, so the
  // start-up action runs instead.
  EXPECT_EQ(scendra::documentFromCommandLine("/l  " + media), std::nullopt);
  EXPECT_EQ(scendra::documentFromCommandLine("/L" + media), std::nullopt);
  EXPECT_EQ(scendra::documentFromCommandLine("/l /no/such/file.avi"), std::nullopt);
  EXPECT_FALSE(scendra::openCommandLine("/l " + media));
  // Two characters are not a switch.
  ASSERT_TRUE(scendra::documentFromCommandLine("/l"));
}
