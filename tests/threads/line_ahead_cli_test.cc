// Both programs against the test engines: from a regular file they announce
// the lines they will read, in order and as far ahead as the engine's thread
// count makes worth it; from a pipe, or where the engine synthesizes in one
// thread, they announce nothing; and announcing changes nothing else they do.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace {

const char kLines[] =
    "First message.\n"
    "Second message.\n"
    "\n"
    "Third message.\n"
    "Fourth message.\n"
    "Fifth message.\n"
    "Sixth message.\n"
    "Seventh message.\n";

struct Traced {
  ProgramRun run;
  std::vector<std::string> calls;  // the engine calls, ttsAnnounce included
  std::vector<std::string> files;
};

// Runs a program on lines, named as its input file or fed through a pipe,
// with the test engine reporting engineThreads synthesis threads and the
// environment saying ORVTTS_THREADS=environmentThreads (the engine's to read).
Traced RunTraced(bool gen7, bool fromFile, const std::string& lines, const char* engineThreads,
                 const char* environmentThreads = "1") {
  TempDir work;
  TempDir traceDir;
  work.Write("in.txt", lines);
  ProgramCall call;
  call.program = gen7 ? SBM7_PATH : SBM6_PATH;
  call.args = {"-o", "msg", "in.txt"};
  if (!fromFile) {
    call.args = {"-c", "cat in.txt | exec \"$0\" -o msg", call.program};
    call.program = "/bin/sh";
  }
  call.cwd = work.path();
  call.env = {std::string("LD_LIBRARY_PATH=") + (gen7 ? DOUBLE7_DIR : DOUBLE6_DIR),
              "ORVTTS_TRACE=" + traceDir.File("trace"), "ORVTTS_TRACE_ANNOUNCEMENTS=1",
              std::string("ORVTTS_REPORTED_THREADS=") + engineThreads,
              std::string("ORVTTS_THREADS=") + environmentThreads};
  Traced traced;
  traced.run = RunProgram(call);
  std::istringstream trace(traceDir.Read("trace"));
  for (std::string line; std::getline(trace, line);) traced.calls.push_back(line);
  traced.files = work.List();
  std::erase(traced.files, "in.txt");
  return traced;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The message text of a traced ttsAnnounce or ttsRead.
std::string TextOf(const std::string& call) {
  size_t open = call.find('"');
  return call.substr(open + 1, call.find('"', open + 1) - open - 1);
}

std::vector<std::string> WithoutAnnouncements(std::vector<std::string> calls) {
  std::erase_if(calls, [](const std::string& call) { return StartsWith(call, "ttsAnnounce("); });
  return calls;
}

class LineAhead : public testing::TestWithParam<bool> {};

// How far ahead the programs read follows the engine's count, never
// ORVTTS_THREADS: an engine that speaks in one thread (as one whose Flite
// cannot speak in several) gets nothing announced, whatever the variable says.
TEST_P(LineAhead, FromARegularFileTheLinesAreAnnouncedInOrderAsFarAheadAsTheEngineSays) {
  const bool gen7 = GetParam();
  std::string input;
  std::vector<std::string> lines;
  for (int i = 1; i <= 70; ++i) {
    lines.push_back("Message " + std::to_string(i) + ".");
    input += lines.back() + (i == 3 ? "\n\n" : "\n");
  }
  const struct {
    const char* engineThreads;
    const char* environmentThreads;
    size_t mostAhead;
  } cases[] = {{"2", "1", 4}, {"3", "8", 6}, {"40", "2", 64}, {"1", "8", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("engine threads ") + c.engineThreads);
    const Traced traced = RunTraced(gen7, true, input, c.engineThreads, c.environmentThreads);
    ASSERT_EQ(traced.run.status, 0) << traced.run.err;
    std::vector<std::string> announced;
    std::vector<std::string> read;
    size_t mostAhead = 0;
    for (const std::string& call : traced.calls) {
      if (StartsWith(call, "ttsAnnounce(")) announced.push_back(TextOf(call));
      if (StartsWith(call, "ttsRead(")) {
        read.push_back(TextOf(call));
        if (c.mostAhead != 0) {
          ASSERT_LE(read.size(), announced.size()) << "read before it was announced: " << call;
        }
      }
      if (announced.size() > read.size()) mostAhead = std::max(mostAhead, announced.size() - read.size());
    }
    EXPECT_EQ(announced, c.mostAhead != 0 ? lines : std::vector<std::string>{});
    EXPECT_EQ(read, lines);
    EXPECT_EQ(mostAhead, c.mostAhead);
  }
}

TEST_P(LineAhead, NothingIsAnnouncedFromAPipeOrWithOneThread) {
  const bool gen7 = GetParam();
  for (const auto& [fromFile, threads] : {std::pair{false, "4"}, std::pair{true, "1"}}) {
    const Traced traced = RunTraced(gen7, fromFile, kLines, threads);
    EXPECT_EQ(traced.run.status, 0) << traced.run.err;
    EXPECT_EQ(traced.calls, WithoutAnnouncements(traced.calls)) << (fromFile ? "file" : "pipe");
    EXPECT_EQ(std::count_if(traced.calls.begin(), traced.calls.end(),
                            [](const std::string& call) { return StartsWith(call, "ttsRead("); }),
              7);
  }
}

TEST_P(LineAhead, AnnouncingChangesNothingElse) {
  const bool gen7 = GetParam();
  const Traced one = RunTraced(gen7, true, kLines, "1");
  const Traced many = RunTraced(gen7, true, kLines, "8");
  EXPECT_EQ(one.run.status, many.run.status);
  EXPECT_EQ(one.run.err, many.run.err);
  EXPECT_EQ(one.run.out, many.run.out);
  EXPECT_EQ(one.files, many.files);
  EXPECT_EQ(one.calls, WithoutAnnouncements(many.calls));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LineAhead, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Gen7" : "Gen6"; });

}  // namespace
