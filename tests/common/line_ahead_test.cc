#include "line_ahead.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

enum { kEnd = 0, kLine = 1, kLineSize = 64 };

int ReadOneLine(std::FILE* input, char* line) { return std::fgets(line, kLineSize, input) != nullptr ? kLine : kEnd; }

void Record(void* engine, int, const char* line) { static_cast<std::vector<std::string>*>(engine)->push_back(line); }

// A file of count numbered lines, open for reading.
std::FILE* OpenLines(const TempDir& dir, int count) {
  std::string lines;
  for (int i = 1; i <= count; ++i) lines += std::to_string(i) + "\n";
  dir.Write("in.txt", lines);
  return std::fopen(dir.File("in.txt").c_str(), "r");
}

// The engine's thread count sets how far ahead the lines are read and
// announced: twice as many lines, none for one thread, at most LINE_AHEAD_MAX;
// and every line still comes out in order.
TEST(LineAhead, ReadsTwiceTheEnginesThreadsAheadAtMostTheMaximum) {
  enum { kLines = LINE_AHEAD_MAX + 6 };
  const struct {
    int threads;
    size_t ahead;
  } cases[] = {{1, 0}, {0, 0}, {2, 4}, {3, 6}, {31, 62}, {32, LINE_AHEAD_MAX}, {256, LINE_AHEAD_MAX}};
  for (const auto& c : cases) {
    TempDir dir;
    std::FILE* input = OpenLines(dir, kLines);
    ASSERT_NE(input, nullptr);
    std::vector<std::string> announced;
    auto ahead = std::make_unique<LineAhead>();
    StartLineAhead(ahead.get(), input, kLineSize, ReadOneLine, kEnd, Record, &announced, c.threads);
    char line[kLineSize];
    for (int i = 1; i <= kLines; ++i) {
      ASSERT_EQ(NextLine(ahead.get(), line), kLine) << c.threads << " threads, line " << i;
      EXPECT_EQ(line, std::to_string(i) + "\n") << c.threads << " threads";
      if (i == 1) {
        EXPECT_EQ(announced.size(), c.ahead) << c.threads << " threads";
      }
    }
    EXPECT_EQ(NextLine(ahead.get(), line), kEnd);
    EXPECT_EQ(announced.size(), c.ahead == 0 ? 0u : size_t{kLines}) << c.threads << " threads";
    std::fclose(input);
  }
}

// Lines added to the file after look-ahead reached its end are read, as one
// thread reading each line at its turn would read them.
TEST(LineAhead, LinesAddedAfterTheEndWasReachedAreRead) {
  TempDir dir;
  dir.Write("in.txt", "one\ntwo\n");
  std::FILE* input = std::fopen(dir.File("in.txt").c_str(), "r");
  ASSERT_NE(input, nullptr);
  std::vector<std::string> announced;
  auto ahead = std::make_unique<LineAhead>();
  StartLineAhead(ahead.get(), input, kLineSize, ReadOneLine, kEnd, Record, &announced, 4);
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
