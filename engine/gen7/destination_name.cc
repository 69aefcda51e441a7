/*
 * Looks for the mark once, at construction, and splices a number over it on request; mark_ left at
 * npos is what makes a name plain.
 */
#include "destination_name.h"

#include <cstdio>

#include "OrvTTS7.h"

namespace orvtts {

namespace {
constexpr size_t kMarkLength = sizeof TTS7_TEMPLATE_MARK - 1;
}

DestinationName::DestinationName(const std::string& name) : name_(name) {
  const size_t mark = name.rfind(TTS7_TEMPLATE_MARK ".");
  const size_t lastSlash = name.rfind('/');
  if (mark != std::string::npos && (lastSlash == std::string::npos || mark > lastSlash)) mark_ = mark;
}

std::string DestinationName::FileFor(int number) const {
  if (!numbered()) return name_;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", number);
  return name_.substr(0, mark_) + digits + name_.substr(mark_ + kMarkLength);
}

}  // namespace orvtts
