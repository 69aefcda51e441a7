#include "voices/stderr_capture.h"

#include <cstdlib>

#include "voices/backend_message.h"

namespace orvtts {

// The backends print through the stdio stream stderr, a variable that may be
// pointed elsewhere; the caller uses the engine from one thread, so nobody else
// writes to it meanwhile. Should the capture stream fail to open, the stream is
// redirected to /dev/null instead: silence matters more than the text. Only
// the thread that calls the engine may capture: a backend that prints while
// other threads speak (Flite) is silenced through flite_threads instead.
StderrCapture::StderrCapture() : saved_(stderr) {
  capture_ = open_memstream(&buffer_, &size_);
  if (capture_ == nullptr) capture_ = std::fopen("/dev/null", "w");
  if (capture_ != nullptr) stderr = capture_;
}

StderrCapture::~StderrCapture() {
  stderr = saved_;
  if (capture_ != nullptr) std::fclose(capture_);
  std::free(buffer_);
}

std::string StderrCapture::Text() {
  if (capture_ == nullptr || buffer_ == nullptr) return {};
  std::fflush(capture_);
  return OnOneLine(std::string(buffer_, size_));
}

}  // namespace orvtts
