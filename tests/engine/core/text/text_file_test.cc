/*
 * Checks that ReadTextFile returns a regular file whole and refuses other paths with a message
 * that quotes the path and gives the reason.
 */
#include "text/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "temp_dir.h"

namespace orvtts {
namespace {

TEST(ReadTextFile, ReadsARegularFileWhole) {
  TempDir dir;
  // Longer than 65536 bytes, so a reader that stopped after one 64 KiB block would be caught.
  std::string contents(70000, 'a');
  dir.Write("news.txt", contents);
  std::string read;
  ASSERT_TRUE(ReadTextFile(dir.File("news.txt"), &read).ok());
  EXPECT_EQ(read, contents);
}

TEST(ReadTextFile, RefusesWhatIsNoReadableTextFileNamingIt) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  // One byte over the limit, the smallest size that must be refused.
  dir.Write("huge.txt", std::string(kMaxTextFileBytes + 1, 'a'));
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {dir.File("missing.txt"), "No such file or directory"},
      {dir.path(), "it is a directory"},
      {dir.File("fifo"), "it is not a regular file"},  // and does not block without a writer
      {dir.File("huge.txt"), "it is larger than 262144 bytes"},
      {"", "the file name is empty"},
  };
  for (const Case& c : cases) {
    // A refusal must leave the caller's string alone, so it is filled first to make any write
    // show.
    std::string read = "untouched";
    Status status = ReadTextFile(c.path, &read);
    EXPECT_EQ(status.code(), ErrorCode::TextFile) << c.path;
    EXPECT_EQ(status.message(), "cannot read text file \"" + c.path + "\": " + c.reason + "\n");
    EXPECT_EQ(read, "untouched");
  }
}

}  // namespace
}  // namespace orvtts
