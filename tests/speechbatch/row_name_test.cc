// Row names never lead out of the output directory.
#include "row_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An empty result means that there is no fault. "a..b" passes because dots are refused only as a
// whole component or at the start of one.
TEST(RowNameFault, NamesBelowTheDirectoryPass) {
  for (const char* name : {"welcome", "menu/one", "a b/c-d_e", "caf\xC3\xA9", "x.y", "a..b", "dir/sub/file"}) {
    EXPECT_EQ(RowNameFault(name, "wav"), "") << name;
  }
}

TEST(RowNameFault, NamesThatLeaveOrHideAreRefused) {
  // The strings are std::string because the overlong name and its message are built at run time.
  // Control characters are located by byte, counted from 1: in "c1\xC2\x85x" the two-byte U+0085
  // starts at byte 3.
  const struct {
    std::string name;
    std::string fault;
  } cases[] = {
      {"", "the name is empty"},
      {"/etc/passwd", "the name \"/etc/passwd\" is absolute: names lie below the output directory"},
      {"../up", "the name \"../up\" holds \"..\""},
      {"a/../../up", "the name \"a/../../up\" holds \"..\""},
      {"a/./b", "the name \"a/./b\" holds \".\""},
      {".hidden", "the name \".hidden\" has a hidden component (\".hidden\")"},
      {"a/.git/x", "the name \"a/.git/x\" has a hidden component (\".git\")"},
      {"a//b", "the name \"a//b\" has an empty component (\"//\" or a final \"/\")"},
      {"a/", "the name \"a/\" has an empty component (\"//\" or a final \"/\")"},
      {"tab\there", "the name holds a control character (byte 4)"},
      {"line\nend", "the name holds a control character (byte 5)"},
      {"c1\xC2\x85x", "the name holds a control character (byte 3)"},
      {std::string(252, 'a'), "the name \"" + std::string(252, 'a') +
                                  "\" has a component longer than 255 bytes with its extension"},
  };
  for (const auto& c : cases) EXPECT_EQ(RowNameFault(c.name, "wav"), c.fault) << c.name;
  // The limit includes the dot and extension: 251 bytes and ".wav" make exactly 255, while the 252
  // refused above make 256.
  EXPECT_EQ(RowNameFault(std::string(251, 'a'), "wav"), "");
}

TEST(NameFromMessage, AsSpeechBatchMaker7DerivesIt) {
  // The period becomes an underscore and the name is cut at 40 characters, here in the middle of
  // "is".
  EXPECT_EQ(NameFromMessage("Welcome to the city library. Your call is important."),
            "Welcome to the city library_ Your call i");
  // Each of the nine separators between the letters is replaced by one underscore.
  EXPECT_EQ(NameFromMessage("a/b\\c:d*e?f\"g<h>i|j"), "a_b_c_d_e_f_g_h_i_j");
}

}  // namespace
