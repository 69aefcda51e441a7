/*
 * Text is scanned once for overlong runs of punctuation, and a copy is built only if one is found,
 * so ordinary text passes through without being copied.
 */
#include "voices/flite/punctuation_runs.h"

#include <cstring>

namespace orvtts {
namespace {

// strchr also finds the terminating zero, so a NUL byte in the text has to be ruled out first.
bool IsMark(char c, const char* punctuation) { return c != '\0' && std::strchr(punctuation, c) != nullptr; }

// The run text[start, end) shortened as BoundPunctuationRuns says.
void AppendShortened(const std::string& text, size_t start, size_t end, std::string* out) {
  const size_t kept = kMaxPunctuationRun / 2;
  const size_t middleStart = start + kept;
  const size_t middleEnd = end - kept;
  out->append(text, start, kept);
  const std::string head = text.substr(start, kept);
  const std::string tail = text.substr(middleEnd, kept);
  std::string middle;
  // Of 40 full stops, a question mark and 40 closing brackets, head and tail keep 32 each and the
  // middle adds the one "?", 65 marks in all.
  for (size_t i = middleStart; i < middleEnd; ++i) {
    const char c = text[i];
    if (head.find(c) == std::string::npos && tail.find(c) == std::string::npos &&
        middle.find(c) == std::string::npos) {
      middle += c;
    }
  }
  out->append(middle);
  out->append(tail);
}

}  // namespace

bool BoundPunctuationRuns(const std::string& text, const char* punctuation, std::string* bounded) {
  std::string out;
  size_t copied = 0;  // text before this is in out
  size_t at = 0;
  bool shortened = false;
  while (at < text.size()) {
    if (!IsMark(text[at], punctuation)) {
      ++at;
      continue;
    }
    const size_t start = at;
    while (at < text.size() && IsMark(text[at], punctuation)) ++at;
    if (at - start <= kMaxPunctuationRun) continue;
    // Copies the text since the last shortened run, including any short runs in it.
    out.append(text, copied, start - copied);
    AppendShortened(text, start, at, &out);
    copied = at;
    shortened = true;
  }
  if (!shortened) return false;
  out.append(text, copied, std::string::npos);
  *bounded = std::move(out);
  return true;
}

// The pointer belongs to text or *storage, so both must outlive its use unchanged.
const char* FliteTokenizable(const std::string& text, const char* punctuation, std::string* storage) {
  return BoundPunctuationRuns(text, punctuation, storage) ? storage->c_str() : text.c_str();
}

}  // namespace orvtts
