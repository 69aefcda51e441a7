// What the output names of both programs are built from: the start of a
// message made safe for a file name, and the probe that tells a taken name.
#ifndef SBM_COMMON_OUTPUT_NAME_H
#define SBM_COMMON_OUTPUT_NAME_H

#include <cstddef>

// Characters of a message kept in a name derived from it.
enum { MESSAGE_NAME_LENGTH = 40 };

// What the naming functions of both programs return.
enum {
  FILE_NAME_MADE = 0,
  FILE_NAME_TOO_LONG = -1,  // the name would not fit its buffer
};

// Writes into base (at least MESSAGE_NAME_LENGTH + 1 bytes) the first
// MESSAGE_NAME_LENGTH bytes of message (of an SSML message, of its words as
// written), each of "/\:*.?"<>|", newline and tab made '_', and returns their
// count.
std::size_t MessageNameBase(char* base, const char* message);

// Whether anything exists at name: a file of any kind, readable or not, a
// directory, a FIFO, a symlink (dangling or not). Nothing is opened, so the
// probe never blocks. A name in a missing directory counts as free.
bool NameIsTaken(const char* name);

#endif
