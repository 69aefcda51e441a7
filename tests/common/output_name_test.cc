/*
 * Checks how a message becomes the start of a file name and when a name counts as taken. The
 * second test sets up one entry of each kind in a temporary directory and probes them all by name.
 */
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
  // The limit counts bytes, not characters, so a two-byte letter at position 40 loses its second
  // byte. The twelve characters in the second row each become "_", while a carriage return and
  // other control bytes stay.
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

// Whatever exists at a name takes it, and the probe never opens it: a FIFO
// would block an open for reading until a writer came.
TEST(OutputName, AnythingAtANameTakesIt) {
  TempDir dir;
  dir.Write("file.wav", "x");
  dir.Write("unreadable.wav", "x");
  ASSERT_EQ(chmod(dir.File("unreadable.wav").c_str(), 0), 0);
  // The target does not exist, so a probe that followed links would wrongly call this name free.
  ASSERT_EQ(symlink("nowhere", dir.File("dangling.wav").c_str()), 0);
  ASSERT_EQ(symlink("file.wav", dir.File("link.wav").c_str()), 0);
  ASSERT_EQ(mkdir(dir.File("directory.wav").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(dir.File("fifo.wav").c_str(), 0644), 0);

  struct Case {
    const char* name;
    bool taken;
  };
  const Case cases[] = {
      {"file.wav", true},      {"unreadable.wav", true}, {"dangling.wav", true},     {"link.wav", true},
      {"directory.wav", true}, {"fifo.wav", true},       {"free.wav", false},        {"missing/free.wav", false},
  };
  // The default action of SIGALRM ends the whole process, which frees a probe stuck on the FIFO.
  alarm(10);  // a probe that blocks ends the test
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameIsTaken(dir.File(c.name).c_str()), c.taken);
  }
  // Cancels the alarm, which would otherwise end a later test in the same process.
  alarm(0);
}

}  // namespace
