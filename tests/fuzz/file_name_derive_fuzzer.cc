// Fuzzes FileNameDerive: the input is the file-list byte, then the line and
// the extension separated by a NUL byte. It probes names, so it runs in a
// scratch directory where some of them are taken.
#include <cstring>
#include <string>

#include "file_name.h"
#include "fuzz_check.h"
#include "fuzz_directory.h"
#include "named_text.h"

namespace {

const char REPLACED[] = "/\\:*.?\"<>|\n\t";

// How much of a line a name keeps: a message, a text-file name.
const size_t MESSAGE_BASE_LENGTH = 40;
const size_t FILE_LIST_BASE_LENGTH = 502;

bool CanOpen(const char* name) {
  std::FILE* probe = std::fopen(name, "rb");
  if (probe == nullptr) return false;
  std::fclose(probe);
  return true;
}

// Whether rest is empty or a blank and three or more digits.
bool IsCollisionSuffix(const std::string& rest) {
  if (rest.empty()) return true;
  if (rest.size() < 4 || rest[0] != ' ') return false;
  return rest.find_first_not_of("0123456789", 1) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterFuzzDirectory({"Hello.wav", "Hello 001.wav", "notes.wav", "a.raw"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int fileList = data[0] & 1;
  std::vector<std::string> fields = SplitFields(data + 1, size - 1, 2);
  fields.resize(2);
  char* line = ExactCopy(fields[0]);
  char* extension = ExactCopy(fields[1]);
  char* output = static_cast<char*>(std::malloc(OUTPUT_NAME_SIZE));

  const int result = FileNameDerive(output, line, fileList, extension);
  FUZZ_CHECK(result == FILE_NAME_MADE || result == FILE_NAME_TOO_LONG || result == FILE_NAME_HOLDS_MARK);
  if (result == FILE_NAME_HOLDS_MARK) FUZZ_CHECK(std::strstr(output, "???") != nullptr);
  if (result == FILE_NAME_MADE) {
    const size_t length = strnlen(output, OUTPUT_NAME_SIZE);
    FUZZ_CHECK(length < OUTPUT_NAME_SIZE);
    const std::string name(output, length);
    const std::string tail = std::string(".") + extension;
    FUZZ_CHECK(name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0);
    FUZZ_CHECK(!CanOpen(output));
    FUZZ_CHECK(name.find("???") == std::string::npos);

    // The start of the line (a message made safe, or a text-file name without
    // its extension), then the collision suffix.
    std::string base;
    if (fileList) {
      base.assign(line, strnlen(line, FILE_LIST_BASE_LENGTH));
      const size_t stop = base.rfind('.');
      if (stop != std::string::npos) base.resize(stop);
    } else {
      base = NamedText(line).substr(0, MESSAGE_BASE_LENGTH);
      for (char& c : base) {
        if (std::strchr(REPLACED, c) != nullptr) c = '_';
      }
    }
    const std::string stem = name.substr(0, name.size() - tail.size());
    FUZZ_CHECK(stem.size() >= base.size() && stem.compare(0, base.size(), base) == 0);
    FUZZ_CHECK(IsCollisionSuffix(stem.substr(base.size())));
  }

  std::free(output);
  std::free(extension);
  std::free(line);
  return 0;
}
