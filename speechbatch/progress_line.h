// The progress line: rows done of all, the sound produced, how much faster
// than real time, and the time left, redrawn in place on a terminal.
#ifndef SPEECHBATCH_PROGRESS_LINE_H
#define SPEECHBATCH_PROGRESS_LINE_H

#include <cstdio>
#include <string>

struct ProgressLine {
  std::FILE* stream = nullptr;  // null: no progress line
  int total = 0;
  int done = 0;
  double audioSeconds = 0;
  double startSeconds = 0;  // of the monotonic clock
  double drawnSeconds = -1;
  bool shown = false;
};

// The monotonic clock, in seconds.
double MonotonicSeconds();

// "12/480 rows, 0:41 of sound, 18.2x real time, 0:27 left" for the counts
// after elapsed seconds.
std::string ProgressText(int done, int total, double audioSeconds, double elapsed);

// Starts the line on stream (null: none).
void StartProgress(ProgressLine* progress, std::FILE* stream, int total);

// One more row done with seconds of sound; redraws at most ten times a second,
// and always for the last row.
void AdvanceProgress(ProgressLine* progress, double seconds);

// Clears the line, leaving the cursor where it began.
void ClearProgress(ProgressLine* progress);

#endif
