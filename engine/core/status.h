// Status: the outcome of an engine operation, shared by both generations'
// C interfaces. The numeric codes are the ones the public headers publish.
#ifndef ORVTTS_CORE_STATUS_H
#define ORVTTS_CORE_STATUS_H

#include <string>
#include <utility>

namespace orvtts {

enum class ErrorCode : int {
  Ok = 0,
  Argument = 1,
  NoMemory = 2,
  Handle = 3,
  Voice = 4,
  Language = 5,
  Rate = 6,
  Coding = 7,
  Channels = 8,
  Destination = 9,
  Extension = 10,
  Unavailable = 11,
  NoDirectory = 12,
  NotWritable = 13,
  NoDestination = 14,
  Write = 15,
  DiskFull = 16,
  TextFile = 17,
  Encoding = 18,
  Synthesis = 19,
  SoundCard = 20,
  NoVoice = 21,
  ReadMode = 22,
  // 23 is retired: it stood for a template holding its mark twice, and any
  // name is a destination now.
  NameTooLong = 24,
  // 25 is retired: it stood for an interrupted read, which never returns.
  Resample = 26,
  NameTaken = 27,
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

// The general description of every error code, for a code that has no
// message of its own yet: one line ended by a newline; for a code outside
// 1..127 or unassigned, a line saying the code is unknown (without its
// number: the text is static).
const char* DescribeErrorCode(int code);

}  // namespace orvtts

#endif
