// Fuzzes FileNameGenerate: the input is the mode byte, then prefix, text and
// extension separated by NUL bytes. It probes names, so it runs in a scratch
// directory where some of them are taken.
#include <cstring>
#include <string>

#include "file_name_generate.h"
#include "fuzz_check.h"
#include "fuzz_directory.h"
#include "named_text.h"

namespace {

// Characters that a message may hold but its file name may not; the check below expects an
// underscore for each, so "Hi/you" becomes "Hi_you".
const char REPLACED[] = "/\\:*.?\"<>|\n\t";

bool CanOpen(const char* name) {
  std::FILE* probe = std::fopen(name, "r");
  if (probe == nullptr) return false;
  std::fclose(probe);
  return true;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  // The size test comes first because the subtraction is unsigned and would wrap for a tail longer
  // than the text.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Taken names for both a prefix and a message, so that inputs such as "msg" or "Hello" with
  // "wav" meet a collision.
  EnterFuzzDirectory({"msg000.wav", "msg001.wav", "Hello.wav", "Hello001.wav", "a.raw"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int mode = data[0] % 4;  // 2 is the file-name form; the rest are messages
  std::vector<std::string> fields = SplitFields(data + 1, size - 1, 3);
  // Short input yields fewer fields; the missing ones become empty strings, so the three reads
  // below stay in range.
  fields.resize(3);
  char* prefix = ExactCopy(fields[0]);
  char* text = ExactCopy(fields[1]);
  // The last field may still hold NUL bytes, so the checks use this C string, which ends at the
  // first one, and not fields[2].
  char* extension = ExactCopy(fields[2]);
  // Exactly the promised size on the heap, so that AddressSanitizer sees a write past the end.
  char* dst = static_cast<char*>(std::malloc(OUTPUT_NAME_SIZE));

  const int result = FileNameGenerate(dst, prefix, text, extension, mode);
  FUZZ_CHECK(result == FILE_NAME_MADE || result == FILE_NAME_TOO_LONG);
  // The bounded length keeps a missing terminator from being read past; it gives OUTPUT_NAME_SIZE
  // and fails the next check.
  const size_t length = strnlen(dst, OUTPUT_NAME_SIZE);
  FUZZ_CHECK(length < OUTPUT_NAME_SIZE);
  const std::string name(dst, length);

  if (result == FILE_NAME_TOO_LONG) {
    FUZZ_CHECK(name.empty());
  } else {
    FUZZ_CHECK(EndsWith(name, std::string(".") + extension));
    if (mode == 2) {
      const char* lastStop = std::strrchr(text, '.');
      // Only the last stop counts: "a.b.txt" with "wav" must give "a.b.wav". Without a stop the
      // whole text is kept.
      const size_t stem = lastStop != nullptr ? static_cast<size_t>(lastStop - text) : std::strlen(text);
      FUZZ_CHECK(name == std::string(text, stem) + "." + extension);
    } else {
      // Message names must be free to use; the file-name form above is not held to this.
      FUZZ_CHECK(!CanOpen(dst));
      if (prefix[0] != '\0') {
        FUZZ_CHECK(name.compare(0, std::strlen(prefix), prefix) == 0);
      } else {
        const std::string named = NamedText(text);
        std::string base(named, 0, MESSAGE_NAME_LENGTH);
        for (char& c : base) {
          // strchr would also match a NUL, but base is built from C strings and holds none.
          if (std::strchr(REPLACED, c) != nullptr) c = '_';
        }
        FUZZ_CHECK(name.compare(0, base.size(), base) == 0);
      }
    }
  }

  std::free(dst);
  std::free(extension);
  std::free(text);
  std::free(prefix);
  return 0;
}
