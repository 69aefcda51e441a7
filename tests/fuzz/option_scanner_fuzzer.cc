// Fuzzes GiveNextOpt with whole argument vectors (the input cut at NUL bytes)
// in one generation's dialect, with that generation's own option list.
// SBM_SCAN_DIALECT selects the dialect; the target links the matching table.
#include <cstring>

#include "fuzz_check.h"
#include "option_list.h"
#include "option_scanner.h"

namespace {

enum { MAX_ARGUMENTS = 64 };

// Where value points: into the argument the scan stood on, or at the start of
// the argument after it.
bool ValueLiesInArguments(const char* value, char* const argv[], int argc, int indexBefore) {
  const char* current = argv[indexBefore];
  if (value > current && value <= current + std::strlen(current)) return true;
  return indexBefore + 1 < argc && value == argv[indexBefore + 1];
}

// Leaves sp at the start of an argument for the next input, wherever the
// last one stopped: a "--" always ends the options.
void ResetScanner(const char* optionList, ScanDialect dialect) {
  char* argv[] = {ExactCopy("SpeechBatchMaker"), ExactCopy("--"), nullptr};
  int argIndex = 1;
  const char* value = nullptr;
  FUZZ_CHECK(GiveNextOpt(2, argv, optionList, &argIndex, &value, dialect) == END_OF_OPTIONS);
  std::free(argv[0]);
  std::free(argv[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> fields = SplitFields(data, size, MAX_ARGUMENTS - 1);
  std::vector<char*> argv;
  argv.push_back(ExactCopy("SpeechBatchMaker"));
  size_t letters = 0;
  for (const std::string& field : fields) {
    argv.push_back(ExactCopy(field));
    letters += field.size();
  }
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size()) - 1;

  const char* optionList = GiveOptList();
  const ScanDialect dialect = SBM_SCAN_DIALECT;
  const int errorResult = dialect == ScanDialect::Gen7 ? int{'?'} : int{OPTION_VALUE_MISSING};

  // Each call moves past one letter or one argument, so the options end
  // within the bound unless a value is missing: the scanner then stays on the
  // last argument and starts it afresh on the next call (the drivers stop at
  // the missing value instead).
  const size_t bound = letters + static_cast<size_t>(argc) + 1;
  int argIndex = 1;
  bool ended = false;
  bool errorSeen = false;
  for (size_t call = 0; call < bound && !ended; ++call) {
    const int indexBefore = argIndex;
    const char* value = reinterpret_cast<const char*>(1);
    const int result = GiveNextOpt(argc, argv.data(), optionList, &argIndex, &value, dialect);
    FUZZ_CHECK(argIndex >= indexBefore && argIndex <= argc);
    if (result == END_OF_OPTIONS) {
      FUZZ_CHECK(value == nullptr);
      ended = true;
      continue;
    }
    FUZZ_CHECK(result > 0 && result <= 255);
    const char* listed = result != ':' ? std::strchr(optionList, result) : nullptr;
    const bool takesValue = listed != nullptr && listed[1] == ':';
    if (value != nullptr) {
      FUZZ_CHECK(takesValue);
      FUZZ_CHECK(ValueLiesInArguments(value, argv.data(), argc, indexBefore));
      FUZZ_CHECK(argIndex > indexBefore);
    }
    if (dialect == ScanDialect::Gen7) FUZZ_CHECK(result == '?' || listed != nullptr);
    if (takesValue && result != errorResult) FUZZ_CHECK(value != nullptr);
    if (result == errorResult) errorSeen = true;
  }
  if (!ended) FUZZ_CHECK(errorSeen && argIndex == argc - 1);

  ResetScanner(optionList, dialect);
  for (char* argument : argv) std::free(argument);
  return 0;
}
