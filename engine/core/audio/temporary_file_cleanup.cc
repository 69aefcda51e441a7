#include "audio/temporary_file_cleanup.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <utility>

namespace orvtts {
namespace {

// A destination being replaced can briefly overlap the next one, and
// several threads may write files at once.
constexpr int kSlots = 16;
// Every signal whose default action ends the process, but SIGKILL, which
// cannot be caught; the real-time signals come on top.
constexpr int kStandardSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,
                                    SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,   SIGALRM, SIGTERM,   SIGSTKFLT,
                                    SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,    SIGSYS};
constexpr int kMaxSignal = NSIG - 1;

// Read by the handler, so plain static storage: no allocation, no locks.
int coveredDirectories[kSlots];
char coveredNames[kSlots][NAME_MAX + 1];
volatile sig_atomic_t covered[kSlots];
struct sigaction previousActions[kMaxSignal + 1];

// Guards the slots' allocation and the handlers' installation, never taken
// by the handler.
std::mutex coverage;

bool EndsTheProcess(int signal) {
  for (int standard : kStandardSignals) {
    if (standard == signal) return true;
  }
  return signal >= SIGRTMIN && signal <= SIGRTMAX;
}

// Removes every covered file, then hands the signal on to the disposition it
// had before: the program's own handler runs, or the signal is raised again
// with its default action, which ends the process.
extern "C" void RemoveCoveredFilesAndPassOn(int signal, siginfo_t* info, void* context) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (covered[slot]) ::unlinkat(coveredDirectories[slot], coveredNames[slot], 0);
  }
  if (signal <= 0 || signal > kMaxSignal) return;
  const struct sigaction& previous = previousActions[signal];
  if (previous.sa_handler == SIG_IGN) return;
  if (previous.sa_handler == SIG_DFL) {
    ::sigaction(signal, &previous, nullptr);
    // Delivered once the handler returns, with the default action.
    ::raise(signal);
  } else if (previous.sa_flags & SA_SIGINFO) {
    previous.sa_sigaction(signal, info, context);
  } else {
    previous.sa_handler(signal);
  }
}

// For good, once per process: putting the previous dispositions back after
// each file would reopen, for every file, the moments in which a signal finds
// the file and no handler. Each file only looks again, for a disposition
// that someone put in the handler's place since: that one is handed on to.
void InstallHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = RemoveCoveredFilesAndPassOn;
  // On the thread's alternate stack where it has one, as a handler of the
  // program's for a stack overflow would expect.
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sigfillset(&action.sa_mask);
  for (int signal = 1; signal <= kMaxSignal; ++signal) {
    struct sigaction current;
    if (!EndsTheProcess(signal) || ::sigaction(signal, nullptr, &current) != 0) continue;
    // Installed already; or someone chose to ignore it (nohup, a background
    // job): so be it.
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == RemoveCoveredFilesAndPassOn) continue;
    if (current.sa_handler == SIG_IGN) continue;
    previousActions[signal] = current;
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace

TemporaryFileCleanup::TemporaryFileCleanup(int directory, const std::string& name) {
  if (name.size() > NAME_MAX) return;
  std::lock_guard<std::mutex> lock(coverage);
  int slot = 0;
  while (slot < kSlots && covered[slot]) ++slot;
  if (slot == kSlots) return;  // left uncovered rather than failing the output
  InstallHandlers();
  coveredDirectories[slot] = directory;
  std::memcpy(coveredNames[slot], name.c_str(), name.size() + 1);
  // The name is complete before the handler may look at it.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  covered[slot] = 1;
  slot_ = slot;
}

TemporaryFileCleanup::TemporaryFileCleanup(TemporaryFileCleanup&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)) {}

TemporaryFileCleanup& TemporaryFileCleanup::operator=(TemporaryFileCleanup&& other) noexcept {
  if (this != &other) {
    Release();
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

void TemporaryFileCleanup::Release() {
  if (slot_ < 0) return;
  std::lock_guard<std::mutex> lock(coverage);
  covered[slot_] = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot_ = -1;
}

}  // namespace orvtts
