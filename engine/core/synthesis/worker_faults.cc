#include "synthesis/worker_faults.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace orvtts {
namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxStruck = 256;  // a fault stops its thread: at most one a worker

// Read and written by the handler: lock-free atomics and plain storage only.
struct StruckPiece {
  std::atomic<const void*> piece{nullptr};
  std::atomic<int> signal{0};
};
StruckPiece struck[kMaxStruck];
std::atomic<int> struckCount{0};
std::atomic<uint64_t> progress{0};
struct sigaction previousActions[NSIG];

thread_local const void* synthesizing = nullptr;

// Hands the signal on to the disposition it had before, as if this handler
// were not there.
void PassOn(int signal, siginfo_t* info, void* context) {
  const struct sigaction& previous = previousActions[signal];
  if (previous.sa_handler == SIG_DFL) {
    ::sigaction(signal, &previous, nullptr);
    // A fault comes again when the handler returns; a raised signal does
    // not, so it is raised once more, delivered once this handler returns.
    ::raise(signal);
  } else if (previous.sa_flags & SA_SIGINFO) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  }
}

void SleepATenth() {
  struct timespec tenth = {0, 100 * 1000 * 1000};
  ::nanosleep(&tenth, nullptr);
}

// Records the fault against the piece and stops the thread until the writer
// reaches it and ends the process, or until nothing has moved for the
// patience's length.
[[noreturn]] void Stop(int signal, const void* piece) {
  const int slot = struckCount.fetch_add(1);
  if (slot < kMaxStruck) {
    struck[slot].piece.store(piece);
    struck[slot].signal.store(signal);
  }
  uint64_t seen = progress.load();
  for (int idle = 0; idle < kFaultedWorkerPatienceSeconds * 10; ++idle) {
    SleepATenth();
    if (progress.load() != seen) {
      seen = progress.load();
      idle = 0;
    }
  }
  EndWithFault(signal);
}

extern "C" void StopFaultedWorker(int signal, siginfo_t* info, void* context) {
  const void* piece = synthesizing;
  if (piece == nullptr) return PassOn(signal, info, context);
  Stop(signal, piece);
}

}  // namespace

void HoldWorkerFaults() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = StopFaultedWorker;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFaultSignals) {
      struct sigaction current;
      if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
      previousActions[signal] = current;
      ::sigaction(signal, &action, nullptr);
    }
  });
}

FaultScope::FaultScope(const void* piece) { synthesizing = piece; }

FaultScope::~FaultScope() { synthesizing = nullptr; }

int FaultThatStruck(const void* piece) {
  const int count = struckCount.load();
  for (int slot = 0; slot < count && slot < kMaxStruck; ++slot) {
    if (struck[slot].piece.load() == piece) return struck[slot].signal.load();
  }
  return 0;
}

int AnyWorkerFault() {
  const int count = struckCount.load();
  for (int slot = 0; slot < count && slot < kMaxStruck; ++slot) {
    if (const int signal = struck[slot].signal.load()) return signal;
  }
  return 0;
}

void NoteSynthesisProgress() { progress.fetch_add(1); }

void EndWithFault(int signal) {
  struct sigaction defaultAction;
  std::memset(&defaultAction, 0, sizeof defaultAction);
  defaultAction.sa_handler = SIG_DFL;
  ::sigaction(signal, &defaultAction, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

}  // namespace orvtts
