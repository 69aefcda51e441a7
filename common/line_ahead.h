// The input's lines, read a bounded number ahead when the input is a regular
// file, each announced to the engine as it is read, so that the engine
// synthesizes it while the lines before it are written. From a terminal or a
// pipe nothing is read ahead: whoever feeds the lines may wait for each file
// before writing the next line.
#ifndef SBM_COMMON_LINE_AHEAD_H
#define SBM_COMMON_LINE_AHEAD_H

#include <cstddef>
#include <cstdio>

enum {
  LINE_AHEAD_MAX = 64,         // lines held ahead at most
  LINE_AHEAD_SLOT_SIZE = 1026, // the longest line buffer of either generation
};

// Reads the next line of input into line; returns what it read (a
// generation's own outcome codes).
typedef int (*LineReadFunction)(std::FILE* input, char* line);

// Announces a line read ahead, with its outcome, to the engine.
typedef void (*LineAnnounceFunction)(void* engine, int outcome, const char* line);

struct LineAhead {
  std::FILE* input;
  LineReadFunction read;
  int endOfInput;  // the outcome after which nothing more is read
  LineAnnounceFunction announce;
  void* engine;
  size_t lineSize;
  int depth;  // lines held ahead: 0 reads each line only when it is asked for
  int first;  // slot of the next line handed out
  int held;
  bool ended;
  int outcomes[LINE_AHEAD_MAX];
  char slots[LINE_AHEAD_MAX][LINE_AHEAD_SLOT_SIZE];
};

// Sets ahead up over input, whose lines fit buffers of lineSize bytes, for an
// engine that synthesizes with threads threads (as the engine says): twice as
// many lines are read ahead, none for one thread, at most LINE_AHEAD_MAX.
void StartLineAhead(LineAhead* ahead, std::FILE* input, size_t lineSize, LineReadFunction read, int endOfInput,
                    LineAnnounceFunction announce, void* engine, int threads);

// The next line into line (lineSize bytes), with the outcome its read gave,
// exactly as read would have given it.
int NextLine(LineAhead* ahead, char* line);

#endif
