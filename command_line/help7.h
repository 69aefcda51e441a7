// Banner and help screens of SpeechBatchMaker7. All of it goes to standard error.
#ifndef SBM_FRONTEND_HELP7_H
#define SBM_FRONTEND_HELP7_H

// Fetches the engine's version text into a buffer of its own and writes the banner.
void logo();

// The banner, the description lines and the usage listing.
void usage(const char* programName);

#endif
