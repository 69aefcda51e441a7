#include "option_scanner.h"

#include <cstdio>
#include <cstring>

namespace {

// Position of the next letter within the current argument; 1 means the start
// of an argument (position 0 holds the dash).
int sp = 1;

// Where letter stands in the option list, or null. ':' only marks a value and
// is never a letter of its own.
const char* FindLetter(const char* optionList, char letter) {
  if (letter == ':' || letter == '\0') return nullptr;
  return std::strchr(optionList, letter);
}

int UnrecognisedResult(unsigned char letter, ScanDialect dialect) {
  if (dialect == ScanDialect::Gen7) return '?';
  std::fprintf(stderr, "\nERROR: Unrecognised option -%c\n", letter);
  return letter;
}

int MissingValueResult(unsigned char letter, ScanDialect dialect) {
  if (dialect == ScanDialect::Gen7) {
    std::fprintf(stderr, "Option %c requires an argument\n", letter);
    return '?';
  }
  std::fprintf(stderr, "\nFATAL ERROR: Option -%c requires an argument\n", letter);
  return OPTION_VALUE_MISSING;
}

}  // namespace

int GiveNextOpt(int argc, char* const argv[], const char* optionList, int* argIndex,
                const char** value, ScanDialect dialect) {
  *value = nullptr;
  // Only a caller that moved the index inside a cluster can leave sp past
  // the current argument; start that argument afresh rather than read beyond it.
  if (sp > 1 && (*argIndex >= argc || sp >= static_cast<int>(std::strlen(argv[*argIndex])))) sp = 1;

  if (sp == 1) {
    if (*argIndex >= argc) return END_OF_OPTIONS;
    const char* argument = argv[*argIndex];
    if (argument[0] != '-' || argument[1] == '\0') return END_OF_OPTIONS;
    if (std::strcmp(argument, "--") == 0) {
      ++*argIndex;
      return END_OF_OPTIONS;
    }
  }

  const char* argument = argv[*argIndex];
  // Unsigned, so that no byte of an argument can be mistaken for END_OF_OPTIONS.
  const unsigned char letter = static_cast<unsigned char>(argument[sp]);
  const char* listed = FindLetter(optionList, static_cast<char>(letter));

  if (listed == nullptr) {
    ++sp;
    if (argument[sp] == '\0') {
      ++*argIndex;
      sp = 1;
    }
    return UnrecognisedResult(letter, dialect);
  }

  if (listed[1] == ':') {
    if (argument[sp + 1] != '\0') {
      *value = &argument[sp + 1];
      ++*argIndex;
    } else if (*argIndex + 1 < argc) {
      *value = argv[*argIndex + 1];
      *argIndex += 2;
    } else {
      sp = 1;
      return MissingValueResult(letter, dialect);
    }
    sp = 1;
    return letter;
  }

  ++sp;
  if (argument[sp] == '\0') {
    sp = 1;
    ++*argIndex;
  }
  return letter;
}
