// Banner and help screens of SpeechBatchMaker6. All of it goes to standard error.
#ifndef SBM_FRONTEND_HELP6_H
#define SBM_FRONTEND_HELP6_H

enum { VERSION_TEXT_SIZE = 512 };

// Fetches the engine's version text into versionText (VERSION_TEXT_SIZE bytes)
// and writes the banner.
void banner(char* versionText);

// The description text, then usage(programName).
void helpScreen(const char* programName);

// The usage listing: usage line, operand, options.
void usage(const char* programName);

#endif
