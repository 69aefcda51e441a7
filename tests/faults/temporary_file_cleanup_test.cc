/*
 * Checks what TemporaryFileCleanup does when a signal arrives, by raising real signals in a forked
 * child and judging the result from the parent. The parent creates the files, the child builds the
 * cleanup and raises, and the parent then reads the wait status and looks at which files are left.
 * The child ends by a signal or by _exit, so it does not return into the test body it was forked
 * from.
 */
#include "temporary_file_cleanup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "run_program.h"
#include "temp_dir.h"

namespace orvtts {
namespace {

// Runs body in a child process, which starts with every signal at its default
// action, and returns its wait status.
int InChild(const std::function<void()>& body) {
  pid_t child = fork();
  if (child == 0) {
    RestoreDefaultSignals();
    body();
    // Reached only if body returns, so a test that expects death by a signal sees a normal exit
    // and fails.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// The child changes its own copy after the fork, so the count must be judged there and reported
// through the exit status.
volatile sig_atomic_t handlerCalls = 0;
void CountCall(int) { handlerCalls = handlerCalls + 1; }

TEST(TemporaryFileCleanup, SignalRemovesCoveredFileAndEndsTheProcess) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    TempDir dir;
    dir.Write(".msg.wav.abc123", "partial");
    dir.Write("done.wav", "complete");
    const int status = InChild([&] {
      // The child dies inside raise, so the destructor does not run and the removal must come from
      // the signal path.
      TemporaryFileCleanup cleanup(dir.File(".msg.wav.abc123"));
      raise(signal);
      _exit(0);  // not reached: the signal's default action ends the child
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << signal;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"done.wav"}) << signal;
  }
}

TEST(TemporaryFileCleanup, ReleasedFileStays) {
  TempDir dir;
  dir.Write("msg.wav", "renamed onto its name");
  const int status = InChild([&] {
    TemporaryFileCleanup first(dir.File("msg.wav"));
    // Keeps a second cleanup alive after the first is released. Its file was never created, so the
    // signal also meets a name that is not there.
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
    // Skips the destructor, so the file's survival depends on the signal alone; 7 differs from the
    // 0 that InChild gives.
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
    // Must come before the cleanup is built, as this is the handler it has to call and later put
    // back. Exit status 1 means the first raise was not counted once, 2 that the handler was not
    // put back, 3 that the second raise did not bring the count to 2.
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
