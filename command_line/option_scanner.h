// The option scanner shared by both programs: yields one option letter at a
// time, in command-line order, until the options end.
#ifndef SBM_FRONTEND_OPTION_SCANNER_H
#define SBM_FRONTEND_OPTION_SCANNER_H

// How a generation reports an unrecognised letter and a missing value.
enum class ScanDialect {
  Gen6,  // writes its own messages; yields the letter itself, or OPTION_VALUE_MISSING
  Gen7,  // yields '?' for both; writes a message for a missing value only
};

enum {
  END_OF_OPTIONS = -1,         // ends the options: distinct from every character
  OPTION_VALUE_MISSING = ' ',  // the Gen6 result for an option whose value is missing
};

// Yields the next option letter, END_OF_OPTIONS, or the dialect's error
// result. *argIndex starts at 1 and is advanced by the scanner; at the end of
// options it names the first operand. *value points into argv for an option
// that takes a value, and is null otherwise.
int GiveNextOpt(int argc, char* const argv[], const char* optionList, int* argIndex,
                const char** value, ScanDialect dialect);

#endif
