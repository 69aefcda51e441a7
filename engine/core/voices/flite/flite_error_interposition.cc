#include "voices/flite/flite_error_interposition.h"

#include <dlfcn.h>

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "voices/backend_message.h"

namespace orvtts {
namespace {

// What cst_errjmp points at: never jumped to itself, it stands for the guard
// of whichever thread fails.
std::jmp_buf fliteErrorTarget;

thread_local std::jmp_buf* threadGuard = nullptr;
thread_local std::string* threadMessages = nullptr;

using LongJump = void (*)(__jmp_buf_tag*, int);

LongJump CLibraryLongJump() {
  static const LongJump next = reinterpret_cast<LongJump>(dlsym(RTLD_NEXT, "__longjmp_chk"));
  return next;
}

}  // namespace
}  // namespace orvtts

extern "C" {

// Flite's messages, collected for the thread that prints them.
__attribute__((visibility("default"))) int cst_errmsg(const char* format, ...) {
  if (orvtts::threadMessages == nullptr) return 0;
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length > 0) orvtts::threadMessages->append(text, std::min(static_cast<size_t>(length), sizeof text - 1));
  return 0;
}

// Flite's cst_error() jumps to *cst_errjmp; the jump to the shared target
// goes to the failing thread's own guard instead.
__attribute__((visibility("default"), noreturn)) void __longjmp_chk(__jmp_buf_tag* target, int value) {
  if (target == orvtts::fliteErrorTarget) {
    // Unguarded, Flite would have ended the process: it still does.
    if (orvtts::threadGuard == nullptr) std::exit(-1);
    target = *orvtts::threadGuard;
  }
  orvtts::CLibraryLongJump()(target, value);
  __builtin_unreachable();
}

static int OwnErrmsg(const char* format, ...) __attribute__((alias("cst_errmsg")));
static void OwnLongJump(__jmp_buf_tag* target, int value) __attribute__((alias("__longjmp_chk"), noreturn));

}  // extern "C"

namespace orvtts {

bool FliteThreadsBound() {
  static const bool bound = dlsym(RTLD_DEFAULT, "cst_errmsg") == reinterpret_cast<void*>(&OwnErrmsg) &&
                            dlsym(RTLD_DEFAULT, "__longjmp_chk") == reinterpret_cast<void*>(&OwnLongJump) &&
                            CLibraryLongJump() != nullptr;
  return bound;
}

void RouteFliteErrors() {
  if (FliteThreadsBound()) cst_errjmp = &fliteErrorTarget;
}

FliteMessages::FliteMessages() : saved_(threadMessages) {
  threadMessages = &text_;
  if (!FliteThreadsBound()) fallback_ = std::make_unique<StderrCapture>();
}

FliteMessages::~FliteMessages() { threadMessages = saved_; }

std::string FliteMessages::Text() const { return OnOneLine(fallback_ != nullptr ? fallback_->Text() : text_); }

ErrorCode FliteMessages::FailureCode() const {
  // cst_safe_alloc reports "alloc: can't alloc N bytes" before its jump.
  return Text().find("alloc: can't alloc") != std::string::npos ? ErrorCode::NoMemory : ErrorCode::Synthesis;
}

bool CallFliteGuarded(void (*call)(void*), void* context) {
  std::jmp_buf guard;
  std::jmp_buf* outerGuard = threadGuard;
  std::jmp_buf* outerTarget = cst_errjmp;
  volatile bool completed = false;
  threadGuard = &guard;
  // Without our jump, Flite's goes straight to this guard: one thread only.
  if (!FliteThreadsBound()) cst_errjmp = &guard;
  if (setjmp(guard) == 0) {
    call(context);
    completed = true;
  }
  if (!FliteThreadsBound()) cst_errjmp = outerTarget;
  threadGuard = outerGuard;
  return completed;
}

FliteSpoken SynthesizeGuarded(const char* text, cst_voice* voice) {
  // flite_synth_text's steps, with the utterance kept from the start: where
  // Flite jumps out (out of memory, most often), what the utterance holds by
  // then is freed, not lost for the rest of the process.
  struct Call {
    const char* text;
    cst_voice* voice;
    cst_utterance* utterance;
    bool synthesized;
  } call{text, voice, nullptr, false};
  const bool completed = CallFliteGuarded(
      [](void* context) {
        Call* c = static_cast<Call*>(context);
        c->utterance = new_utterance();
        utt_set_input_text(c->utterance, c->text);
        utt_init(c->utterance, c->voice);
        c->synthesized = flite_do_synth(c->utterance, c->voice, utt_synth) != nullptr;
      },
      &call);
  FliteSpoken spoken;
  if (!completed || !call.synthesized) {
    if (call.utterance != nullptr) delete_utterance(call.utterance);
    return spoken;
  }
  spoken.utterance = call.utterance;
  spoken.wave = utt_wave(call.utterance);
  return spoken;
}

}  // namespace orvtts
