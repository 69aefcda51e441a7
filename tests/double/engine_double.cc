/*
 * Formats call arguments as text, appends lines to a trace file and works out from environment
 * variables whether a call should fail and which texts it reports. The settings are looked up
 * afresh each time, so a test may change them between calls. The one thing remembered here is how
 * often each operation was called, which lasts as long as the process and decides when a numbered
 * rule comes due.
 */
#include "engine_double.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

namespace engine_double {
namespace {

// Restores errno on scope exit: the double must not disturb what a caller
// may report after an engine call.
class ErrnoGuard {
 public:
  ErrnoGuard() : saved_(errno) {}
  ~ErrnoGuard() { errno = saved_; }
  ErrnoGuard(const ErrnoGuard&) = delete;
  ErrnoGuard& operator=(const ErrnoGuard&) = delete;

 private:
  int saved_;
};

void WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than asked, so the loop goes on from done. An interrupted call is
    // repeated; after any other failure the rest of the data is dropped without a report.
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Parses a whole decimal number; false when text is not one.
bool ParseNumber(std::string_view text, long* value) {
  if (text.empty()) return false;
  // strtol needs a terminator, and a view into the rule list has none at its end: the next byte
  // there may be a comma or a '#'.
  std::string digits(text);
  char* end = nullptr;
  // strtol reports overflow through errno and leaves it alone on success, so it must be zero
  // beforehand. The ErrnoGuard in ScriptedFailure puts the caller's value back.
  errno = 0;
  *value = std::strtol(digits.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

// The code of rule for call number `call` of operation, 0 when the rule does
// not apply or is malformed.
std::int32_t RuleCode(std::string_view rule, std::string_view operation, long call) {
  // For "ttsRead#2=17" the target is "ttsRead#2" and the code 17; the '#' is at 7, so the
  // operation compared is "ttsRead" and the wanted call is 2.
  std::size_t equals = rule.find('=');
  if (equals == std::string_view::npos) return 0;
  std::string_view target = rule.substr(0, equals);
  long code = 0;
  if (!ParseNumber(rule.substr(equals + 1), &code)) return 0;
  std::size_t hash = target.find('#');
  // Without a '#', hash is npos and substr yields the whole target, so the rule fits every call of
  // the operation.
  if (target.substr(0, hash) != operation) return 0;
  if (hash != std::string_view::npos) {
    long wanted = 0;
    if (!ParseNumber(target.substr(hash + 1), &wanted) || wanted != call) return 0;
  }
  return static_cast<std::int32_t>(code);
}

}  // namespace

std::string Quoted(const char* text, std::size_t length) {
  if (text == nullptr) return "NULL";
  std::string out = "\"";
  for (std::size_t i = 0; i < length; ++i) {
    // Where plain char is signed, bytes from 0x80 up are negative and would pass the test for
    // control bytes below. Unsigned, they reach the output unchanged, which keeps UTF-8 text
    // readable.
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          // Four characters, such as \x01, and the terminator.
          char escape[5];
          std::snprintf(escape, sizeof escape, "\\x%02x", c);
          out += escape;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string Quoted(const char* text) { return Quoted(text, text == nullptr ? 0 : std::strlen(text)); }

std::string PointerArgument(const void* pointer) { return pointer == nullptr ? "NULL" : "ptr"; }

std::string OutArgument(const void* pointer, const char* name) { return pointer == nullptr ? "NULL" : name; }

std::string HandleArgument(const void* handle, const void* issued, const char* name) {
  return handle == issued ? name : "?";
}

std::string Number(std::int32_t value) { return std::to_string(value); }

std::string Number(std::uint32_t value) { return std::to_string(value); }

void Trace(const std::string& line) {
  ErrnoGuard keepErrno;
  const char* path = std::getenv("ORVTTS_TRACE");
  if (path == nullptr || *path == '\0') return;
  // O_APPEND places each write at the current end of the file, so lines are added to what is there
  // although the file is reopened for each one.
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  WriteAll(fd, line + "\n");
  close(fd);
}

void TraceLookAhead(const std::string& line) {
  const char* wanted = std::getenv("ORVTTS_TRACE_ANNOUNCEMENTS");
  if (wanted != nullptr && *wanted != '\0') Trace(line);
}

std::int32_t ScriptedFailure(const char* operation) {
  ErrnoGuard keepErrno;
  static std::map<std::string, long> callCounts;
  // Counted before the rules are looked at, so the number is right even if ORVTTS_FAIL is set only
  // later. Calls that are made to fail count too.
  long call = ++callCounts[operation];
  const char* rules = std::getenv("ORVTTS_FAIL");
  if (rules == nullptr) return 0;
  std::string_view rest(rules);
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::int32_t code = RuleCode(rest.substr(0, comma), operation, call);
    if (code != 0) return code;
    if (comma == std::string_view::npos) break;
    // Drops the rule just tried and its comma. After a trailing comma nothing is left and the loop
    // ends.
    rest.remove_prefix(comma + 1);
  }
  return 0;
}

std::int32_t ReportedThreads() {
  const char* text = std::getenv("ORVTTS_REPORTED_THREADS");
  // strtol would accept leading blanks, a sign or zeros, so the first character is checked here.
  if (text == nullptr || *text < '1' || *text > '9') return 4;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Where long has 64 bits, a number too big for it comes back as LONG_MAX and fails the same
  // range test, so errno need not be checked.
  return *end == '\0' && value <= INT32_MAX ? static_cast<std::int32_t>(value) : 4;
}

void WriteVersion(char* buffer, std::size_t bufferSize, const char* fallback) {
  const char* text = std::getenv("ORVTTS_VERSION");
  if (text == nullptr) text = fallback;
  // Looks at bufferSize - 1 bytes at most, which leaves room for the terminator. bufferSize must
  // be at least 1, or the subtraction wraps round.
  std::size_t length = strnlen(text, bufferSize - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

std::string FailureMessage(const std::string& lastFailure) {
  const char* message = std::getenv("ORVTTS_MESSAGE");
  if (message != nullptr) return message;
  if (lastFailure.empty()) return "";
  return lastFailure + " failed\n";
}

void WriteMarkerFile(const std::string& path) {
  ErrnoGuard keepErrno;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  WriteAll(fd, "test engine\n");
  close(fd);
}

}  // namespace engine_double
