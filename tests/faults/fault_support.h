// What the fault tests share: staging hostile conditions (a tiny file system,
// an unprivileged user, a program driven line by line) and checking that a
// run left only whole sound files behind.
#ifndef SBM_TESTS_FAULTS_FAULT_SUPPORT_H
#define SBM_TESTS_FAULTS_FAULT_SUPPORT_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "run_program.h"

// The engines' temporary files (".<name>.XXXXXX") in directory.
std::vector<std::string> TemporaryFiles(const std::string& directory);

// Frames of the sound file at path, or -1 when it is no readable sound file.
long SoundFrames(const std::string& path);

// A tmpfs of sizeBytes mounted on directory for the object's life. mounted()
// is false where mounting is not permitted.
class TmpfsMount {
 public:
  TmpfsMount(const std::string& directory, long sizeBytes);
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string directory_;
  bool mounted_ = false;
};

// A FUSE mount of source on directory (bindfs) for the object's life: a file
// system that refuses unnamed files (open with O_TMPFILE fails with
// EOPNOTSUPP), as some network and user-space file systems do. The test
// process first moves into a mount namespace of its own, so that nothing is
// seen, or left, outside it. mounted() is false, and skipReason() says why,
// where FUSE or mounting is not available.
class BindfsMount {
 public:
  BindfsMount(const std::string& source, const std::string& directory);
  ~BindfsMount();
  BindfsMount(const BindfsMount&) = delete;
  BindfsMount& operator=(const BindfsMount&) = delete;
  bool mounted() const { return skipReason_.empty(); }
  const std::string& skipReason() const { return skipReason_; }

 private:
  std::string directory_;
  pid_t daemon_ = -1;
  std::string skipReason_;
};

// Runs call as the user nobody when the tests run as root (who may write
// anywhere); unchanged otherwise. Nobody may be unable to reach the build
// tree (a checkout below a private directory), so the program and the
// libraries beside it (<bin>/../lib) run from a copy in a scratch directory
// open to everyone. Directories the call uses must let others in.
ProgramRun RunUnprivileged(ProgramCall call);

// Opens directory (and what it holds) to every user, for RunUnprivileged.
void OpenToEveryone(const std::string& directory);

// A program running alongside the test: standard input is a pipe that the
// test writes to; standard error is kept in a file.
class BackgroundProgram {
 public:
  explicit BackgroundProgram(const ProgramCall& call);
  ~BackgroundProgram();  // kills the program if it still runs
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  pid_t pid() const { return pid_; }
  void Write(const std::string& text);
  void CloseInput();
  void Signal(int signal);
  // Exit status 0..255, or 128 + signal number; -1 if it was still running
  // after timeoutSeconds (it is then killed).
  int Wait(int timeoutSeconds);
  std::string Err() const;

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  std::string errPath_;
};

void PauseBriefly();  // 10 ms

// Polls condition every 10 ms; false if it never held within timeoutSeconds.
template <typename Condition>
bool WaitUntil(Condition condition, int timeoutSeconds) {
  for (int step = 0; step < timeoutSeconds * 100; ++step) {
    if (condition()) return true;
    PauseBriefly();
  }
  return condition();
}

#endif
