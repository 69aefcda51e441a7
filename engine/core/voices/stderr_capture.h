// StderrCapture: while alive, what a backend library prints on the standard
// error stream is collected instead, so the engine stays silent and can turn
// the text into its own message.
#ifndef ORVTTS_CORE_VOICES_STDERR_CAPTURE_H
#define ORVTTS_CORE_VOICES_STDERR_CAPTURE_H

#include <cstdio>
#include <string>

namespace orvtts {

class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // What was printed so far, OnOneLine.
  std::string Text();

 private:
  FILE* saved_;
  FILE* capture_ = nullptr;
  char* buffer_ = nullptr;
  size_t size_ = 0;
};

}  // namespace orvtts

#endif
