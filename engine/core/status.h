// Status: the outcome of an engine operation, shared by both generations'
// C interfaces. The numeric codes are the ones the public headers publish
// (error_codes.h).
#ifndef ORVTTS_CORE_STATUS_H
#define ORVTTS_CORE_STATUS_H

#include <string>
#include <string_view>
#include <utility>

#include "error_codes.h"

namespace orvtts {

enum class ErrorCode : int {
  Ok = 0,
#define ORVTTS_ERROR_CODE_ENUMERATOR(name, number, headerName, description) name = number,
  ORVTTS_ERROR_CODES(ORVTTS_ERROR_CODE_ENUMERATOR)
#undef ORVTTS_ERROR_CODE_ENUMERATOR
};

// A code and, on failure, a one-line message ending in a newline.
class Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  // message is given without its final newline; the status adds it.
  static Status Fail(ErrorCode code, std::string message) {
    return Status(code, std::move(message) + "\n");
  }

  bool ok() const { return code_ == ErrorCode::Ok; }
  ErrorCode code() const { return code_; }
  int value() const { return static_cast<int>(code_); }
  const std::string& message() const { return message_; }

 private:
  Status(ErrorCode code, std::string message) : code_(code), message_(std::move(message)) {}

  ErrorCode code_ = ErrorCode::Ok;
  std::string message_;
};

// text in double quotes, as messages name files and values.
std::string Quoted(std::string_view text);

// The general description of every error code, for a code that has no
// message of its own yet: one line ended by a newline; for a code outside
// 1..127 or unassigned, a line saying the code is unknown (without its
// number: the text is static).
const char* DescribeErrorCode(int code);

}  // namespace orvtts

#endif
