#include "banner.h"

#include <cstdio>

void WriteEngineBanner(const char* separatorLine, char* versionText, std::size_t size,
                       VersionTextFetch fetchVersionText) {
  // An engine that writes nothing leaves an empty text; one that fills the
  // whole buffer is cut at its last byte, so nothing beyond it is printed.
  versionText[0] = '\0';
  fetchVersionText(versionText);
  versionText[size - 1] = '\0';
  std::fputs(separatorLine, stderr);
  std::fputs("Copyright (C) 2026 the SpeechBatchMaker developers. Free software under the GPL, version 3 or later.\n",
             stderr);
  std::fprintf(stderr, "%s\nMultilingual Text-To-Speech Synthesis System.\n", versionText);
}
