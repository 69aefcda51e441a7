// The input of both programs: the text file named on the command line, or
// standard input.
#ifndef SBM_COMMON_INPUT_FILE_H
#define SBM_COMMON_INPUT_FILE_H

#include <cstdio>

// Opens name for reading; null when it cannot be opened or is a directory.
std::FILE* OpenInput(const char* name);

// Closes input, unless it is standard input, which is never closed.
void CloseInput(std::FILE* input);

#endif
