// Output names of SpeechBatchMaker7: the numbered template that the engine
// fills in under a prefix, and a probed name derived from each message
// otherwise.
#ifndef SBM_GEN7_FILE_NAME_H
#define SBM_GEN7_FILE_NAME_H

#include "output_name.h"

// The output name buffer: at most 519 characters and the terminator.
enum { OUTPUT_NAME_SIZE = 520 };

// What FileNameDerive returns for a name holding the engine's numbering mark,
// which the engine would take for a template and number.
enum { FILE_NAME_HOLDS_MARK = 2 };

// What FileNameTemplate returns for an extension holding the mark or a "/":
// the engine would then number another "???", or none, than the one the
// program reports.
enum { FILE_NAME_BAD_EXTENSION = 3 };

// Writes "<prefix>???.<extension>" into output (OUTPUT_NAME_SIZE bytes).
// Returns FILE_NAME_MADE, FILE_NAME_TOO_LONG when the template does not fit,
// or FILE_NAME_BAD_EXTENSION.
int FileNameTemplate(char* output, const char* prefix, const char* extension);

// Writes into output (OUTPUT_NAME_SIZE bytes) the first name for this line
// at which nothing exists (NameIsTaken): the base name taken from the line (a
// message, or a text-file name when fileList is set), then " 001", " 002", ...
// when taken, then "." and the extension. Returns FILE_NAME_MADE,
// FILE_NAME_TOO_LONG when the name does not fit, or FILE_NAME_HOLDS_MARK.
int FileNameDerive(char* output, const char* line, int fileList, const char* extension);

#endif
