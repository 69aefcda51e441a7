#include "output_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "temp_dir.h"

namespace {

TEST(OutputName, MessageBaseIsTheFirst40BytesMadeSafe) {
  struct Case {
    std::string message;
    std::string base;
  };
  const Case cases[] = {
      {"What time is it?", "What time is it_"},
      {"/\\:*.?\"<>|\n\t", "____________"},
      {"a,b;c\r\x01\xe9 kept", "a,b;c\r\x01\xe9 kept"},
      {std::string(40, 'a') + "bc", std::string(40, 'a')},
      {std::string(39, 'a') + "\xc3\xa9", std::string(39, 'a') + "\xc3"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    char base[MESSAGE_NAME_LENGTH + 1];
    EXPECT_EQ(MessageNameBase(base, c.message.c_str()), c.base.size());
    EXPECT_EQ(std::string(base), c.base);
  }
}

TEST(OutputName, OnlyANameThatOpensForReadingIsTaken) {
  TempDir dir;
  dir.Write("taken.wav", "x");
  dir.Write("unreadable.wav", "x");
  ASSERT_EQ(chmod(dir.File("unreadable.wav").c_str(), 0), 0);
  ASSERT_EQ(symlink("nowhere", dir.File("dangling.wav").c_str()), 0);

  EXPECT_TRUE(NameIsTaken(dir.File("taken.wav").c_str()));
  EXPECT_FALSE(NameIsTaken(dir.File("free.wav").c_str()));
  EXPECT_FALSE(NameIsTaken(dir.File("dangling.wav").c_str()));
  EXPECT_FALSE(NameIsTaken(dir.File("missing/free.wav").c_str()));
  if (access(dir.File("unreadable.wav").c_str(), R_OK) != 0) {
    EXPECT_FALSE(NameIsTaken(dir.File("unreadable.wav").c_str()));
  }
}

}  // namespace
