// Banner and help screens of SpeechBatchMaker6. All of it goes to standard error.
#ifndef SBM_FRONTEND_HELP6_H
#define SBM_FRONTEND_HELP6_H

// Fetches the engine's version text into versionText
// (TTS6_VERSION_BUFFER_SIZE bytes) and writes the banner.
void WriteBanner(char* versionText);

// The description text, then usage(programName).
void WriteHelpScreen(const char* programName);

// The usage listing: usage line, operand, options.
void usage(const char* programName);

#endif
