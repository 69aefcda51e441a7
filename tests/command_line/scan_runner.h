// Runs the option scanner over one command line and records what it yields,
// so that scanner cases can be written as rows of a table; the checks and the
// rows that both generations' test programs share.
#ifndef SBM_TESTS_FRONTEND_SCAN_RUNNER_H
#define SBM_TESTS_FRONTEND_SCAN_RUNNER_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "option_scanner.h"

struct ScanOutcome {
  // The results in order, blank-separated: a letter as itself, its value in
  // brackets ("v[Narvo]"), "<blank>" for ' ', "\xNN" for other unprintable
  // bytes, "END" for END_OF_OPTIONS.
  std::string results;
  int finalIndex = 0;
  std::string messages;  // what the scanner wrote to standard error
  bool valuesPointIntoArgv = true;
};

// One row of a scanner table: the arguments after the program name, and what
// RunScan should report for them.
struct ScanCase {
  const char* name;
  std::vector<std::string> args;
  const char* results;
  int finalIndex;
  const char* messages;
};

// Names a row by its name alone in test output.
inline void PrintTo(const ScanCase& row, std::ostream* os) { *os << row.name; }
inline std::string ScanCaseName(const testing::TestParamInfo<ScanCase>& info) { return info.param.name; }

// Scans "prog" followed by args, the way a driver does, until END_OF_OPTIONS
// or stopResult (the result on which that generation's driver ends the run).
// Either leaves the scanner at the start of an argument for the next run.
ScanOutcome RunScan(const std::vector<std::string>& args, ScanDialect dialect, int stopResult);

// Checks that row scans as it says under dialect, with every value pointing
// into argv, and that a scan after it starts afresh.
void ExpectScan(const ScanCase& row, ScanDialect dialect, int stopResult);

// Checks that GiveOptList yields expected, from the same buffer at every call.
void ExpectOptionListInOneBuffer(const char* expected);

// Rows on which the two dialects agree: values, clusters and where the
// options end.
extern const std::vector<ScanCase> kCasesOfBothDialects;

#endif
