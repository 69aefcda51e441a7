#include "audio/temporary_file_cleanup.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "audio/audio_output.h"
#include "run_program.h"
#include "temp_dir.h"

namespace orvtts {
namespace {

// Runs body in a child process, which starts with every signal at its default
// action and dumps no core, and returns its wait status.
int InChild(const std::function<void()>& body) {
  pid_t child = fork();
  if (child == 0) {
    RestoreDefaultSignals();
    const struct rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

volatile sig_atomic_t handlerCalls = 0;
void CountCall(int) { handlerCalls = handlerCalls + 1; }

// Every signal whose default action ends the process.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,
                              SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM, SIGSTKFLT, SIGXCPU,
                              SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSYS};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

void ExpectEndedBy(int status, int signal) {
  ASSERT_TRUE(WIFSIGNALED(status)) << signal;
  EXPECT_EQ(WTERMSIG(status), signal);
}

TEST(TemporaryFileCleanup, EverySignalThatEndsTheProcessRemovesTheCoveredFile) {
  for (int signal : EndingSignals()) {
    TempDir dir;
    dir.Write(".msg.wav.abc123", "partial");
    dir.Write("done.wav", "complete");
    const int status = InChild([&] {
      TemporaryFileCleanup cleanup(dir.File(".msg.wav.abc123"));
      raise(signal);
      _exit(0);  // not reached: the signal's default action ends the child
    });
    ExpectEndedBy(status, signal);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"done.wav"}) << signal;
  }
}

TEST(TemporaryFileCleanup, CoversTheNamedFileOfAFileOutput) {
  // Where a file system refuses unnamed files: the hidden named one is there
  // while the output is written, and a signal removes it.
  for (int signal : {SIGUSR1, SIGPIPE, SIGALRM, SIGXFSZ}) {
    TempDir dir;
    const int status = InChild([&] {
      RefuseUnnamedFilesForTesting(true);
      AudioFormat format;
      format.sampleRate = 16000;
      std::unique_ptr<AudioOutput> output;
      if (!OpenFileOutput(dir.File("msg.wav"), format, OnExisting::Refuse, &output).ok()) _exit(2);
      const std::vector<int16_t> silence(100000);
      if (!output->Write(silence.data(), silence.size(), 16000).ok()) _exit(3);
      if (dir.List().size() != 1 || dir.List()[0].rfind(".msg.wav.", 0) != 0) _exit(4);
      raise(signal);
      _exit(0);
    });
    ExpectEndedBy(status, signal);
    EXPECT_EQ(dir.List(), std::vector<std::string>{}) << signal;
  }
}

TEST(TemporaryFileCleanup, ReleasedFileStays) {
  TempDir dir;
  dir.Write("msg.wav", "renamed onto its name");
  const int status = InChild([&] {
    TemporaryFileCleanup first(dir.File("msg.wav"));
    TemporaryFileCleanup second(dir.File(".other.XXXXXX"));
    first.Release();
    raise(SIGTERM);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(dir.Exists("msg.wav"));
}

TEST(TemporaryFileCleanup, IgnoredSignalStaysIgnored) {
  TempDir dir;
  dir.Write(".msg.wav.abc123", "partial");
  const int status = InChild([&] {
    std::signal(SIGINT, SIG_IGN);
    TemporaryFileCleanup cleanup(dir.File(".msg.wav.abc123"));
    raise(SIGINT);
    _exit(7);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_TRUE(dir.Exists(".msg.wav.abc123"));
}

TEST(TemporaryFileCleanup, PreviousHandlerRunsAfterCleanupAndReturnsOnRelease) {
  TempDir dir;
  dir.Write(".a.XXXXXX", "partial");
  const int status = InChild([&] {
    std::signal(SIGTERM, CountCall);
    {
      TemporaryFileCleanup cleanup(dir.File(".a.XXXXXX"));
      raise(SIGTERM);  // the cleanup's handler, then the program's own
      if (handlerCalls != 1) _exit(1);
    }
    struct sigaction current;
    sigaction(SIGTERM, nullptr, &current);
    if (current.sa_handler != CountCall) _exit(2);
    raise(SIGTERM);
    _exit(handlerCalls == 2 ? 0 : 3);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(dir.Exists(".a.XXXXXX"));
}

}  // namespace
}  // namespace orvtts
