#include "destination_name.h"

#include <cstdio>

#include "OrvTTS7.h"

namespace orvtts {

namespace {
constexpr size_t kMarkLength = sizeof TTS7_TEMPLATE_MARK - 1;
}

Status DestinationName::Parse(const std::string& name, DestinationName* parsed) {
  size_t mark = name.find(TTS7_TEMPLATE_MARK);
  if (mark != std::string::npos && name.find(TTS7_TEMPLATE_MARK, mark + kMarkLength) != std::string::npos) {
    return Status::Fail(ErrorCode::Template, "file name template \"" + name + "\" holds \"" TTS7_TEMPLATE_MARK
                                             "\" more than once");
  }
  parsed->name_ = name;
  parsed->mark_ = mark;
  return Status::Ok();
}

std::string DestinationName::FileFor(int number) const {
  if (!numbered()) return name_;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", number);
  return name_.substr(0, mark_) + digits + name_.substr(mark_ + kMarkLength);
}

}  // namespace orvtts
