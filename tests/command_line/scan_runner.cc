/*
 * Drives GiveNextOpt over a made-up command line and turns what it returns into text that a table
 * row can state. RunScan does the scan and records it, and ExpectScan compares the record with a
 * row, then scans again to see that nothing is left over from the first. The rows that both
 * dialects share are defined at the end.
 */
#include "scan_runner.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "option_list.h"

static std::string describe(int result) {
  if (result == END_OF_OPTIONS) return "END";
  if (result == ' ') return "<blank>";
  // The cast to char is for printable ASCII only. Other results are written in hex, so 255 gives
  // \xFF.
  if (result > ' ' && result < 0x7f) return std::string(1, static_cast<char>(result));
  char hex[16];
  std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(result));
  return hex;
}

static bool pointsInto(const char* value, const std::vector<std::string>& storage) {
  for (const std::string& argument : storage) {
    // The end is included because an empty value points at its argument's closing null, where
    // data() and data() + size() are the same.
    if (value >= argument.data() && value <= argument.data() + argument.size()) return true;
  }
  return false;
}

ScanOutcome RunScan(const std::vector<std::string>& args, ScanDialect dialect, int stopResult) {
  std::vector<std::string> storage{"prog"};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Pointers are taken only when storage is complete, since a growing vector may move its strings
  // and leave earlier pointers dangling.
  for (std::string& argument : storage) argv.push_back(argument.data());
  // As in main, argv[argc] is null, and argc does not count it.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  ScanOutcome outcome;
  int argIndex = 1;
  const char* optionList = GiveOptList();
  testing::internal::CaptureStderr();
  // A scanner that never ends would hang the driver; the bound turns that into a failure.
  for (int call = 0; call < 16; ++call) {
    // Cleared for each call, so that an option without a value does not show the value of the one
    // before.
    const char* value = nullptr;
    const int result = GiveNextOpt(argc, argv.data(), optionList, &argIndex, &value, dialect);
    if (!outcome.results.empty()) outcome.results += ' ';
    outcome.results += describe(result);
    // An empty value is still a value and shows as "v[]", while an option without one shows as the
    // letter alone.
    if (value != nullptr) {
      outcome.results += "[" + std::string(value) + "]";
      if (!pointsInto(value, storage)) outcome.valuesPointIntoArgv = false;
    }
    // Tested after the result is recorded, so the stopping result is the last one in the text.
    if (result == END_OF_OPTIONS || result == stopResult) break;
  }
  outcome.messages = testing::internal::GetCapturedStderr();
  outcome.finalIndex = argIndex;
  return outcome;
}

void ExpectScan(const ScanCase& row, ScanDialect dialect, int stopResult) {
  const ScanOutcome outcome = RunScan(row.args, dialect, stopResult);
  // These checks do not end the test, so one run shows every part of the row that differs.
  EXPECT_EQ(outcome.results, row.results);
  EXPECT_EQ(outcome.finalIndex, row.finalIndex);
  EXPECT_EQ(outcome.messages, row.messages);
  EXPECT_TRUE(outcome.valuesPointIntoArgv);

  // The scanner must be back at the start of an argument for the next scan.
  const ScanOutcome next = RunScan({"-qn"}, dialect, stopResult);
  // Both option lists hold q and n without a value, so this outcome is the same under either
  // dialect.
  EXPECT_EQ(next.results, "q n END");
  EXPECT_EQ(next.finalIndex, 2);
}

void ExpectOptionListInOneBuffer(const char* expected) {
  const char* first = GiveOptList();
  EXPECT_STREQ(first, expected);
  const char* second = GiveOptList();
  // This compares addresses, not text. The text is checked again below because a second call that
  // appended to the buffer would keep the address but double the list.
  EXPECT_EQ(second, first);
  EXPECT_STREQ(first, expected);
}

// A const at namespace scope is local to its file unless declared extern before, so the
// declaration in scan_runner.h is what lets the test programs link to this.
const std::vector<ScanCase> kCasesOfBothDialects = {
    {"ClusterOfLetters", {"-qn"}, "q n END", 2, ""},
    {"SeparateLetters", {"-q", "-n"}, "q n END", 3, ""},
    {"AttachedValue", {"-vNarvo"}, "v[Narvo] END", 2, ""},
    {"SeparateValue", {"-v", "Narvo"}, "v[Narvo] END", 3, ""},
    {"ValueEndsCluster", {"-qvNarvo"}, "q v[Narvo] END", 2, ""},
    {"ValueThatLooksLikeOption", {"-v", "-q"}, "v[-q] END", 3, ""},
    {"ValueKeepsEqualsSign", {"-v=x"}, "v[=x] END", 2, ""},
    {"DoubleDashIsConsumed", {"--", "-q"}, "END", 2, ""},
    {"DashAloneIsOperand", {"-", "-q"}, "END", 1, ""},
    {"EmptyArgumentIsOperand", {"", "-q"}, "END", 1, ""},
    {"StopsAtFirstOperand", {"-o", "msg", "input.txt", "-q"}, "o[msg] END", 3, ""},
    {"NoArguments", {}, "END", 1, ""},
};
