#include "line_ahead.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

enum { kEnd = 0, kLine = 1, kLineSize = 64 };

int ReadOneLine(std::FILE* input, char* line) { return std::fgets(line, kLineSize, input) != nullptr ? kLine : kEnd; }

void Record(void* engine, int, const char* line) { static_cast<std::vector<std::string>*>(engine)->push_back(line); }

// Whatever ORVTTS_THREADS held, put back when the test ends.
class ThreadsSetting {
 public:
  explicit ThreadsSetting(const char* value) {
    const char* saved = std::getenv("ORVTTS_THREADS");
    hadValue_ = saved != nullptr;
    if (hadValue_) saved_ = saved;
    ::setenv("ORVTTS_THREADS", value, 1);
  }
  ~ThreadsSetting() {
    if (hadValue_) {
      ::setenv("ORVTTS_THREADS", saved_.c_str(), 1);
    } else {
      ::unsetenv("ORVTTS_THREADS");
    }
  }

 private:
  bool hadValue_;
  std::string saved_;
};

// Lines added to the file after look-ahead reached its end are read, as one
// thread reading each line at its turn would read them.
TEST(LineAhead, LinesAddedAfterTheEndWasReachedAreRead) {
  ThreadsSetting threads("4");
  TempDir dir;
  dir.Write("in.txt", "one\ntwo\n");
  std::FILE* input = std::fopen(dir.File("in.txt").c_str(), "r");
  ASSERT_NE(input, nullptr);
  std::vector<std::string> announced;
  auto ahead = std::make_unique<LineAhead>();
  StartLineAhead(ahead.get(), input, kLineSize, ReadOneLine, kEnd, Record, &announced);
  char line[kLineSize];
  ASSERT_EQ(NextLine(ahead.get(), line), kLine);
  EXPECT_STREQ(line, "one\n");
  EXPECT_EQ(announced, (std::vector<std::string>{"one\n", "two\n"}));

  std::FILE* appender = std::fopen(dir.File("in.txt").c_str(), "a");
  ASSERT_NE(appender, nullptr);
  std::fputs("three\n", appender);
  std::fclose(appender);
  ASSERT_EQ(NextLine(ahead.get(), line), kLine);
  EXPECT_STREQ(line, "two\n");
  ASSERT_EQ(NextLine(ahead.get(), line), kLine);
  EXPECT_STREQ(line, "three\n");
  EXPECT_EQ(NextLine(ahead.get(), line), kEnd);
  EXPECT_EQ(NextLine(ahead.get(), line), kEnd);
  EXPECT_EQ(announced, (std::vector<std::string>{"one\n", "two\n", "three\n"}));
  std::fclose(input);
}

}  // namespace
