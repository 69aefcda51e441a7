/*
 * Writes the three parts to stderr in order; separatorLine must bring its own newline, while
 * versionText gets one here.
 */
#include "banner.h"

#include <cstdio>

void WriteBanner(const char* separatorLine, const char* versionText) {
  std::fputs(separatorLine, stderr);
  std::fputs("Copyright (C) 2026 the SpeechBatchMaker developers. Free software under the GPL, version 3 or later.\n",
             stderr);
  std::fprintf(stderr, "%s\nMultilingual Text-To-Speech Synthesis System.\n", versionText);
}
