// FliteThreads: what lets several threads speak with Flite at once. Flite
// reports an internal error through the process-wide cst_errjmp and prints
// its messages through cst_errmsg to the process's stderr stream; the engine
// library takes both over (it defines and exports cst_errmsg and
// __longjmp_chk, to which libflite binds) so that each thread gets back its
// own error and its own messages, and nothing is printed.
#ifndef ORVTTS_CORE_VOICES_FLITE_FLITE_ERROR_INTERPOSITION_H
#define ORVTTS_CORE_VOICES_FLITE_FLITE_ERROR_INTERPOSITION_H

#include <memory>
#include <string>

extern "C" {
#include <flite/flite.h>
}

#include "status.h"
#include "voices/stderr_capture.h"

namespace orvtts {

// Whether libflite binds to the engine's cst_errmsg and __longjmp_chk (not so
// where the engine was loaded into a scope of its own after libflite): only
// then may Flite speak in several threads.
bool FliteThreadsBound();

// Points cst_errjmp at the jump target that every thread's guard catches;
// call once, before any synthesis.
void RouteFliteErrors();

// What Flite prints in this thread while alive, collected on one line.
class FliteMessages {
 public:
  FliteMessages();
  ~FliteMessages();
  FliteMessages(const FliteMessages&) = delete;
  FliteMessages& operator=(const FliteMessages&) = delete;

  std::string Text() const;
  // The code of the failure these messages report: out of memory where Flite
  // said it could not allocate (which a worker hands back to the caller's
  // thread), else a failure to synthesize.
  ErrorCode FailureCode() const;

 private:
  std::string text_;
  std::string* saved_;
  std::unique_ptr<StderrCapture> fallback_;  // where the engine's cst_errmsg is not bound
};

// Runs call(context), Flite code, so that an internal error of Flite returns
// here, in this thread: false then. Only frames without destructors to run
// may lie between the guard and Flite's jump.
bool CallFliteGuarded(void (*call)(void*), void* context);

// Flite's synthesis of text; on an internal error of Flite, an utterance
// without a wave or none at all (what Flite had built by then is freed).
struct FliteSpoken {
  cst_utterance* utterance = nullptr;
  const cst_wave* wave = nullptr;  // the utterance's own: flite_text_to_wave would copy it
};
FliteSpoken SynthesizeGuarded(const char* text, cst_voice* voice);

}  // namespace orvtts

#endif
