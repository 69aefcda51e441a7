// Output names of SpeechBatchMaker6: derived from the text-file name, from a
// prefix and a running number, or from the message itself.
#ifndef SBM_GEN6_FILE_NAME_GENERATE_H
#define SBM_GEN6_FILE_NAME_GENERATE_H

#include "output_name.h"

enum { OUTPUT_NAME_SIZE = 512 };  // a name holds at most 511 characters

// Writes into dst (OUTPUT_NAME_SIZE bytes) the name of the sound file for text.
// mode 2 (text names a text file): text with its extension replaced, never
// probed. Otherwise prefix (or, when prefix is empty, the first 40 characters
// of text with unsafe characters made '_') plus a process-wide counter, raised
// until the name does not exist; a counter of 0 is left out of message names.
// Returns FILE_NAME_MADE, or FILE_NAME_TOO_LONG with dst empty.
int FileNameGenerate(char* dst, const char* prefix, const char* text, const char* extension, int mode);

#endif
