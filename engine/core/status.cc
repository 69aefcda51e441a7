/*
 * Builds the text of error messages: names put in quotes, unescaped, and a static line for an
 * error code.
 */
#include "status.h"

namespace orvtts {

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

const char* DescribeErrorCode(int code) {
  switch (code) {
    case 0: return "no error\n";
#define ORVTTS_ERROR_CODE_DESCRIPTION(name, number, headerName, description) \
  case number: return description "\n";
    // A number listed twice is a duplicate case label and fails to compile.
    ORVTTS_ERROR_CODES(ORVTTS_ERROR_CODE_DESCRIPTION)
#undef ORVTTS_ERROR_CODE_DESCRIPTION
  }
  return "unknown error code\n";
}

}  // namespace orvtts
