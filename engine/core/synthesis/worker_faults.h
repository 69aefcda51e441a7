// WorkerFaults: a crash (a fault signal) in a worker thread, which is
// synthesizing a message ahead of the one being written, must not take the
// messages before it: the worker that faults stops where it is, and the
// process ends with that signal only once the writer reaches the piece the
// fault struck, every message before it written and published as usual.
//
// A fault may leave a lock held (the writer would then wait for ever): a
// stopped worker that sees no piece done or written for
// kFaultedWorkerPatienceSeconds ends the process itself. A fault outside a
// worker's synthesis is handed on to the disposition the signal had.
#ifndef ORVTTS_CORE_SYNTHESIS_WORKER_FAULTS_H
#define ORVTTS_CORE_SYNTHESIS_WORKER_FAULTS_H

namespace orvtts {

constexpr int kFaultedWorkerPatienceSeconds = 30;

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT,
// once per process (an ignored signal stays ignored); call before the first
// worker starts.
void HoldWorkerFaults();

// Marks the calling worker as synthesizing piece (any address that names it)
// while alive: a fault in this thread meanwhile stops the thread and is
// recorded against piece.
class FaultScope {
 public:
  explicit FaultScope(const void* piece);
  ~FaultScope();
  FaultScope(const FaultScope&) = delete;
  FaultScope& operator=(const FaultScope&) = delete;
};

// The signal of a fault that struck piece, or 0.
int FaultThatStruck(const void* piece);
// The signal of the first fault that struck any piece, or 0.
int AnyWorkerFault();

// A piece was synthesized or written: the process is not stuck.
void NoteSynthesisProgress();

// Ends the process as the fault signal would have.
[[noreturn]] void EndWithFault(int signal);

}  // namespace orvtts

#endif
