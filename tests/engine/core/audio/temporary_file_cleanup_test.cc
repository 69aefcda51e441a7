#include "audio/temporary_file_cleanup.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "audio/audio_output.h"
#include "audio/publishing_file.h"
#include "run_program.h"
#include "temp_dir.h"

// Stands in for sigaction in this test program: once sigactionCalls is set
// to 0, the call numbered raiseAtSigaction raises SIGTERM first, as a signal
// arriving at that moment would (strace -e inject=rt_sigaction:signal=TERM).
// dispositionsSet counts the calls that change a disposition.
namespace {
int sigactionCalls = -1;  // -1: not counting
int raiseAtSigaction = 0;
int dispositionsSet = 0;
}

extern "C" int sigaction(int signal, const struct sigaction* action, struct sigaction* previous) {
  using Sigaction = int (*)(int, const struct sigaction*, struct sigaction*);
  static const auto next = reinterpret_cast<Sigaction>(dlsym(RTLD_NEXT, "sigaction"));
  if (sigactionCalls >= 0) {
    if (++sigactionCalls == raiseAtSigaction) raise(SIGTERM);
    if (action != nullptr) ++dispositionsSet;
  }
  return next(signal, action, previous);
}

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

// A descriptor of dir, for covering the files in it; closed as the child ends.
int Opened(const TempDir& dir) { return open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }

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
      TemporaryFileCleanup cleanup(Opened(dir), ".msg.wav.abc123");
      raise(signal);
      _exit(0);  // not reached: the signal's default action ends the child
    });
    ExpectEndedBy(status, signal);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"done.wav"}) << signal;
  }
}

TEST(TemporaryFileCleanup, CoversTheNamedFileOfAFileOutput) {
  // Where a file system refuses unnamed files: the hidden named one is there
  // while the output is written, and a signal removes it, from the directory
  // it is in even when that directory was renamed meanwhile.
  for (bool renamed : {false, true}) {
    for (int signal : {SIGUSR1, SIGPIPE, SIGALRM, SIGXFSZ}) {
      SCOPED_TRACE(renamed ? "renamed" : "in place");
      TempDir dir;
      ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
      const std::string where = renamed ? "moved" : "out";
      const int status = InChild([&] {
        RefuseUnnamedFilesForTesting(true);
        AudioFormat format;
        format.sampleRate = 16000;
        std::unique_ptr<AudioOutput> output;
        if (!OpenFileOutput(dir.File("out/msg.wav"), format, OnExisting::Refuse, &output).ok()) _exit(2);
        const std::vector<int16_t> silence(100000);
        if (!output->Write(silence.data(), silence.size(), 16000).ok()) _exit(3);
        if (renamed && rename(dir.File("out").c_str(), dir.File("moved").c_str()) != 0) _exit(4);
        std::vector<std::string> listed;
        for (const auto& entry : std::filesystem::directory_iterator(dir.File(where))) {
          listed.push_back(entry.path().filename().string());
        }
        if (listed.size() != 1 || listed[0].rfind(".msg.wav.", 0) != 0) _exit(5);
        raise(signal);
        _exit(0);
      });
      ExpectEndedBy(status, signal);
      EXPECT_EQ(dir.List(), std::vector<std::string>{where}) << signal;
      EXPECT_TRUE(std::filesystem::is_empty(dir.File(where))) << signal;
    }
  }
}

// Writes the file name below directory as a hidden named file, as on a file
// system without unnamed files; false if it fails.
bool WriteNamedFile(const TempDir& directory, const std::string& name) {
  RefuseUnnamedFilesForTesting(true);
  AudioFormat format;
  format.sampleRate = 16000;
  std::unique_ptr<AudioOutput> output;
  if (!OpenFileOutput(directory.File(name), format, OnExisting::Refuse, &output).ok()) return false;
  const std::vector<int16_t> silence(1000);
  return output->Write(silence.data(), silence.size(), 16000).ok() && output->Finish().ok();
}

// A signal at any moment of writing files, the handlers' installation
// included, leaves no hidden file: signals wait from before the file exists
// until it is covered. The handlers are installed once, for the first file,
// so later files open no such moment at all.
TEST(TemporaryFileCleanup, ASignalWhileTheHandlersAreInstalledLeavesNoHiddenFile) {
  const std::vector<std::string> names = {"a.wav", "b.wav", "c.wav"};
  // How many sigaction calls writing the files makes, and how many of them
  // set a disposition, counted after each file.
  std::vector<int> callsAfter(names.size());
  std::vector<int> setAfter(names.size());
  {
    TempDir dir;
    int counts[2];
    ASSERT_EQ(pipe(counts), 0);
    const int status = InChild([&] {
      sigactionCalls = 0;
      for (const std::string& name : names) {
        if (!WriteNamedFile(dir, name)) _exit(2);
        const int both[2] = {sigactionCalls, dispositionsSet};
        if (write(counts[1], both, sizeof both) != sizeof both) _exit(3);
      }
    });
    close(counts[1]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (size_t file = 0; file < names.size(); ++file) {
      int both[2];
      ASSERT_EQ(read(counts[0], both, sizeof both), ssize_t{sizeof both});
      callsAfter[file] = both[0];
      setAfter[file] = both[1];
    }
    close(counts[0]);
  }
  ASSERT_GT(setAfter[0], 0) << "no handlers installed";
  EXPECT_EQ(setAfter.back(), setAfter[0]) << "handlers installed again for a later file";

  std::vector<int> leftAHiddenFile;  // the calls at which the signal did
  for (int when = 1; when <= callsAfter.back(); ++when) {
    TempDir dir;
    const int status = InChild([&] {
      sigactionCalls = 0;
      raiseAtSigaction = when;
      for (const std::string& name : names) WriteNamedFile(dir, name);
      _exit(0);  // not reached: the signal ends the child
    });
    ExpectEndedBy(status, SIGTERM);
    for (const std::string& name : dir.List()) {
      if (name[0] == '.') leftAHiddenFile.push_back(when);
    }
  }
  EXPECT_EQ(leftAHiddenFile, std::vector<int>{});
}

TEST(TemporaryFileCleanup, ReleasedFileStays) {
  TempDir dir;
  dir.Write("msg.wav", "renamed onto its name");
  const int status = InChild([&] {
    TemporaryFileCleanup first(Opened(dir), "msg.wav");
    TemporaryFileCleanup second(Opened(dir), ".other.XXXXXX");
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
    TemporaryFileCleanup cleanup(Opened(dir), ".msg.wav.abc123");
    raise(SIGINT);
    _exit(7);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_TRUE(dir.Exists(".msg.wav.abc123"));
}

// The program's own handler runs after the cleanup, for every signal: while
// a file is covered, after it is released, and again once the handler ran.
TEST(TemporaryFileCleanup, PreviousHandlerRunsAfterCleanupEveryTime) {
  TempDir dir;
  dir.Write(".a.XXXXXX", "partial");
  dir.Write(".b.XXXXXX", "partial");
  const int status = InChild([&] {
    std::signal(SIGTERM, CountCall);
    {
      TemporaryFileCleanup cleanup(Opened(dir), ".a.XXXXXX");
      raise(SIGTERM);  // the cleanup's handler, then the program's own
      if (handlerCalls != 1) _exit(1);
    }
    raise(SIGTERM);
    if (handlerCalls != 2) _exit(2);
    TemporaryFileCleanup again(Opened(dir), ".b.XXXXXX");
    raise(SIGTERM);
    _exit(handlerCalls == 3 ? 0 : 3);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.List(), std::vector<std::string>{});
}

}  // namespace
}  // namespace orvtts
