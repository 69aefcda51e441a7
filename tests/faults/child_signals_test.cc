// Programs started by the tests begin with every signal at its default action
// and none blocked, even when the test run inherited ignored or blocked
// signals (nohup, a shell with trap '' INT): otherwise a signal sent to the
// program under test would do nothing, and the test would wait in vain.
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>
#include <string>

#include "fault_support.h"
#include "run_program.h"

namespace {

const int kIgnored[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// For the object's life this process ignores kIgnored and blocks SIGUSR1, as
// a test run started from such a shell would.
class InheritedSignalState {
 public:
  InheritedSignalState() {
    for (size_t i = 0; i < std::size(kIgnored); ++i) previous_[i] = signal(kIgnored[i], SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigprocmask(SIG_BLOCK, &blocked, &previousMask_);
  }
  ~InheritedSignalState() {
    sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
    for (size_t i = 0; i < std::size(kIgnored); ++i) signal(kIgnored[i], previous_[i]);
  }
  InheritedSignalState(const InheritedSignalState&) = delete;
  InheritedSignalState& operator=(const InheritedSignalState&) = delete;

 private:
  sighandler_t previous_[std::size(kIgnored)];
  sigset_t previousMask_;
};

// The child's blocked and ignored signals, on standard error.
ProgramCall SignalReport() {
  ProgramCall call;
  call.program = "/bin/sh";
  call.args = {"-c", "exec grep -E '^Sig(Blk|Ign):' /proc/self/status >&2"};
  return call;
}

// The blocked and the ignored signals in such a report, without the C
// library's own between the standard and the real-time ones, which it keeps
// to itself (GNU make passes them on ignored).
std::string WithoutLibrarySignals(const std::string& report) {
  unsigned long long library = 0;
  for (int signal = SIGSYS + 1; signal < SIGRTMIN; ++signal) library |= 1ULL << (signal - 1);
  std::istringstream lines(report);
  std::string text;
  for (std::string name, mask; lines >> name >> mask;) {
    text += name + " " + std::to_string(std::stoull(mask, nullptr, 16) & ~library) + "\n";
  }
  return text;
}

TEST(ChildSignals, ProgramsStartWithEverySignalAtItsDefault) {
  const std::string defaults = "SigBlk: 0\nSigIgn: 0\n";
  InheritedSignalState inherited;
  EXPECT_EQ(WithoutLibrarySignals(RunProgram(SignalReport()).err), defaults);

  BackgroundProgram running(SignalReport());
  running.CloseInput();
  EXPECT_EQ(running.Wait(30), 0);
  EXPECT_EQ(WithoutLibrarySignals(running.Err()), defaults);
}

}  // namespace
