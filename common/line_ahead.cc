#include "line_ahead.h"

#include <sys/stat.h>

#include <cstring>

namespace {

bool IsRegularFile(std::FILE* input) {
  struct stat info;
  return fstat(fileno(input), &info) == 0 && S_ISREG(info.st_mode);
}

// Enough lines to keep every thread busy while the lines before are written.
int DepthFor(int threads) {
  if (threads <= 1) return 0;
  return threads >= LINE_AHEAD_MAX / 2 ? LINE_AHEAD_MAX : 2 * threads;
}

// Reads lines into the free slots until depth lines are held or the input ends.
void FillAhead(LineAhead* ahead) {
  while (!ahead->ended && ahead->held < ahead->depth) {
    const int slot = (ahead->first + ahead->held) % LINE_AHEAD_MAX;
    const int outcome = ahead->read(ahead->input, ahead->slots[slot]);
    ahead->outcomes[slot] = outcome;
    ++ahead->held;
    if (outcome == ahead->endOfInput) {
      ahead->ended = true;
    } else {
      ahead->announce(ahead->engine, outcome, ahead->slots[slot]);
    }
  }
}

}  // namespace

void StartLineAhead(LineAhead* ahead, std::FILE* input, size_t lineSize, LineReadFunction read, int endOfInput,
                    LineAnnounceFunction announce, void* engine, int threads) {
  ahead->input = input;
  ahead->read = read;
  ahead->endOfInput = endOfInput;
  ahead->announce = announce;
  ahead->engine = engine;
  ahead->lineSize = lineSize;
  ahead->depth = lineSize <= LINE_AHEAD_SLOT_SIZE && IsRegularFile(input) ? DepthFor(threads) : 0;
  ahead->first = 0;
  ahead->held = 0;
  ahead->ended = false;
}

int NextLine(LineAhead* ahead, char* line) {
  if (ahead->depth == 0) return ahead->read(ahead->input, line);
  FillAhead(ahead);
  if (ahead->outcomes[ahead->first] == ahead->endOfInput) {
    // Only the end is left, reached ahead of time: the file may have grown
    // since, and a read at this line's turn would see what was added.
    std::clearerr(ahead->input);
    ahead->held = 0;
    ahead->ended = false;
    FillAhead(ahead);
  }
  const int slot = ahead->first;
  const int outcome = ahead->outcomes[slot];
  // The end stays held: every further call looks for more again.
  if (outcome == ahead->endOfInput) return outcome;
  std::memcpy(line, ahead->slots[slot], ahead->lineSize);
  ahead->first = (slot + 1) % LINE_AHEAD_MAX;
  --ahead->held;
  return outcome;
}
