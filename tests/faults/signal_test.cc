// A signal in the middle of a long read, with the real engines: the program
// ends as the signal's default action ends it (status 128 + signal), the file
// being written leaves nothing behind, not even after SIGKILL, and the file
// completed before stays as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>

#include "fault_support.h"
#include "temp_dir.h"

namespace {

// About two hundred kilobytes of speech text: minutes of reading, far longer
// than the test waits.
std::string LongText() {
  std::string text;
  for (int sentence = 0; text.size() < 200 * 1024; ++sentence) {
    text += "Sentence " + std::to_string(sentence) + " goes on about the weather and the sea.\n";
  }
  return text;
}

struct SignalCase {
  const char* program;
  const char* path;
  int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.program; }

class SignalDuringRead : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalDuringRead, RemovesTheTemporaryFileAndKeepsCompletedOnes) {
  const SignalCase& c = GetParam();
  TempDir work;
  work.Write("short.txt", "A short one.\n");
  work.Write("long.txt", LongText());
  work.Write("list.txt", "short.txt\nlong.txt\n");

  ProgramCall call;
  call.program = c.path;
  call.args = {"-q", "-n", "list.txt"};
  call.cwd = work.path();
  BackgroundProgram running(call);

  ASSERT_TRUE(WaitUntil([&] { return work.Exists("short.wav"); }, 60)) << running.Err();
  const std::string completed = work.Read("short.wav");
  // Well inside the long read, which is written where no name shows it.
  for (int i = 0; i < 20; ++i) PauseBriefly();
  ASSERT_FALSE(work.Exists("long.wav"));
  EXPECT_EQ(TemporaryFiles(work.path()), std::vector<std::string>{});
  running.Signal(c.signal);

  EXPECT_EQ(running.Wait(30), 128 + c.signal) << running.Err();
  EXPECT_EQ(TemporaryFiles(work.path()), std::vector<std::string>{});
  EXPECT_FALSE(work.Exists("long.wav"));
  EXPECT_EQ(work.Read("short.wav"), completed);
  EXPECT_GT(SoundFrames(work.File("short.wav")), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SignalDuringRead,
                         testing::Values(SignalCase{"Gen6Interrupt", SBM6_PATH, SIGINT},
                                         SignalCase{"Gen6Terminate", SBM6_PATH, SIGTERM},
                                         SignalCase{"Gen6Kill", SBM6_PATH, SIGKILL},
                                         SignalCase{"Gen6User1", SBM6_PATH, SIGUSR1},
                                         SignalCase{"Gen6BrokenPipe", SBM6_PATH, SIGPIPE},
                                         SignalCase{"Gen7Interrupt", SBM7_PATH, SIGINT},
                                         SignalCase{"Gen7Terminate", SBM7_PATH, SIGTERM},
                                         SignalCase{"Gen7Kill", SBM7_PATH, SIGKILL},
                                         SignalCase{"Gen7User1", SBM7_PATH, SIGUSR1},
                                         SignalCase{"Gen7BrokenPipe", SBM7_PATH, SIGPIPE}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return info.param.program; });

}  // namespace
