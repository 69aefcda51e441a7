/*
 * Counts finished rows and redraws one terminal line from the averages so far. StartProgress has
 * to run first, as AdvanceProgress measures against the times it sets; ClearProgress then wipes
 * the line so that other output can take its place. Nothing here locks, so threads sharing a
 * ProgressLine must take turns.
 */
#include "progress_line.h"

#include <time.h>

#include <cstdio>
#include <string>

namespace {

// Rounds before splitting, so 59.6 seconds reads 1:00 and not 0:60; 3725 seconds reads 1:02:05.
std::string Clock(double seconds) {
  const long whole = static_cast<long>(seconds + 0.5);
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  }
  return text;
}

}  // namespace

double MonotonicSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string ProgressText(int done, int total, double audioSeconds, double elapsed) {
  std::string text = std::to_string(done) + "/" + std::to_string(total) + " rows, " + Clock(audioSeconds) + " of sound";
  // Both values are divisors below, so speed and time left wait for the first finished row.
  if (elapsed > 0 && done > 0) {
    char speed[32];
    std::snprintf(speed, sizeof speed, ", %.1fx real time", audioSeconds / elapsed);
    text += speed;
    // Assumes the remaining rows take the mean time so far: 12 of 480 rows in 6 seconds leave 468
    // times 0.5, or 3:54.
    text += ", " + Clock(elapsed / done * (total - done)) + " left";
  }
  return text;
}

void StartProgress(ProgressLine* progress, std::FILE* stream, int total) {
  progress->stream = stream;
  progress->total = total;
  progress->done = 0;
  progress->audioSeconds = 0;
  progress->startSeconds = MonotonicSeconds();
  // Negative means not drawn yet, which lets the first row through the time limit in
  // AdvanceProgress.
  progress->drawnSeconds = -1;
  progress->shown = false;
}

void AdvanceProgress(ProgressLine* progress, double seconds) {
  ++progress->done;
  progress->audioSeconds += seconds;
  // The counts above are kept even when there is no line to draw.
  if (progress->stream == nullptr) return;
  const double now = MonotonicSeconds();
  if (progress->done < progress->total && progress->drawnSeconds >= 0 && now - progress->drawnSeconds < 0.1) return;
  progress->drawnSeconds = now;
  const std::string text =
      ProgressText(progress->done, progress->total, progress->audioSeconds, now - progress->startSeconds);
  // Carriage return and erase-to-end-of-line: the line is redrawn in place.
  std::fprintf(progress->stream, "\r%s\033[K", text.c_str());
  std::fflush(progress->stream);
  progress->shown = true;
}

void ClearProgress(ProgressLine* progress) {
  // Without a drawn line no escape codes are written, and a second call in a row does nothing.
  if (progress->stream == nullptr || !progress->shown) return;
  std::fputs("\r\033[K", progress->stream);
  std::fflush(progress->stream);
  progress->shown = false;
}
