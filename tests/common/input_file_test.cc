/*
 * Checks which names OpenInput accepts and that CloseInput leaves standard input open.
 */
#include "input_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "temp_dir.h"

namespace {

TEST(InputFile, OpensAFileButNotADirectoryOrAMissingName) {
  TempDir dir;
  dir.Write("in.txt", "Hello\n");
  std::FILE* input = OpenInput(dir.File("in.txt").c_str());
  ASSERT_NE(input, nullptr);
  char line[16];
  ASSERT_NE(std::fgets(line, sizeof line, input), nullptr);
  EXPECT_STREQ(line, "Hello\n");
  CloseInput(input);

  // On Linux fopen opens a directory for reading without an error, so a null result here needs
  // more than fopen alone.
  EXPECT_EQ(OpenInput(dir.path().c_str()), nullptr);
  EXPECT_EQ(OpenInput(dir.File("missing.txt").c_str()), nullptr);
}

TEST(InputFile, StandardInputIsNeverClosed) {
  // Without an open descriptor at the start, the check below would fail whatever CloseInput did.
  if (fcntl(STDIN_FILENO, F_GETFD) == -1) GTEST_SKIP() << "started without a standard input";
  CloseInput(stdin);
  EXPECT_NE(fcntl(STDIN_FILENO, F_GETFD), -1);
}

}  // namespace
