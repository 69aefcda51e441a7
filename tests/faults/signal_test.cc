// A signal in the middle of a long read, with the real engines: the program
// ends as the signal's default action ends it (status 128 + signal), the file
// being written leaves nothing behind, not even after SIGKILL, and the file
// completed before stays as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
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

// Where the file system refuses unnamed files (a FUSE mount), the sound file
// is written as a hidden named one: a signal removes it in the middle of a
// long read, and at any moment of the handlers' installation for the first
// file (strace raises the signal at a chosen call of rt_sigaction).
class WithoutUnnamedFiles : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(work_.File("src"));
    std::filesystem::create_directory(work_.File("mnt"));
    mount_ = std::make_unique<BindfsMount>(work_.File("src"), work_.File("mnt"));
    if (!mount_->mounted()) GTEST_SKIP() << mount_->skipReason();
  }
  void TearDown() override { mount_.reset(); }

  TempDir work_;
  std::unique_ptr<BindfsMount> mount_;
};

TEST_F(WithoutUnnamedFiles, ASignalDuringAReadRemovesTheHiddenFile) {
  for (const char* program : {SBM6_PATH, SBM7_PATH}) {
    for (int signal : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(program) + ", signal " + std::to_string(signal));
      const std::string mnt = work_.File("mnt");
      std::filesystem::remove_all(mnt + "/run");
      std::filesystem::create_directory(mnt + "/run");
      work_.Write("mnt/run/short.txt", "A short one.\n");
      work_.Write("mnt/run/long.txt", LongText());
      work_.Write("mnt/run/list.txt", "short.txt\nlong.txt\n");
      ProgramCall call;
      call.program = program;
      call.args = {"-q", "-n", "list.txt"};
      call.cwd = mnt + "/run";
      BackgroundProgram running(call);
      // The short file is complete and the long read has begun: its hidden file shows.
      ASSERT_TRUE(WaitUntil(
          [&] { return work_.Exists("mnt/run/short.wav") && !TemporaryFiles(call.cwd).empty(); }, 60))
          << running.Err();
      running.Signal(signal);
      EXPECT_EQ(running.Wait(30), 128 + signal) << running.Err();
      EXPECT_EQ(TemporaryFiles(work_.File("src/run")), std::vector<std::string>{});
      EXPECT_FALSE(std::filesystem::exists(work_.File("src/run/long.wav")));
      EXPECT_GT(SoundFrames(work_.File("src/run/short.wav")), 0);
    }
  }
}

TEST_F(WithoutUnnamedFiles, ASignalWhileTheHandlersAreInstalledLeavesNothing) {
  const char* const strace = "/usr/bin/strace";
  ProgramCall probe;
  probe.program = strace;
  probe.args = {"-o", "/dev/null", "/bin/true"};
  if (access(strace, X_OK) != 0 || RunProgram(probe).status != 0) {
    GTEST_SKIP() << "strace is not installed or may not trace here";
  }
  const std::string mnt = work_.File("mnt");
  work_.Write("mnt/in.txt", "Hello world.\nGood morning.\n");
  for (const char* program : {SBM6_PATH, SBM7_PATH}) {
    // The calls to rt_sigaction of the first file's installation lie within these.
    for (int when : {2, 30, 60, 105}) {
      SCOPED_TRACE(std::string(program) + ", call " + std::to_string(when));
      ProgramCall call;
      call.program = strace;
      call.args = {"-f", "-o", "/dev/null", "-e", "inject=rt_sigaction:signal=TERM:when=" + std::to_string(when),
                   program, "-q", "-o", "p", "in.txt"};
      call.cwd = mnt;
      const ProgramRun run = RunProgram(call);
      EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
      EXPECT_EQ(TemporaryFiles(work_.File("src")), std::vector<std::string>{});
    }
  }
}

}  // namespace
