// Row names: a file's place below the output directory, which a table row
// gives and which may never lead out of it.
#ifndef SPEECHBATCH_ROW_NAME_H
#define SPEECHBATCH_ROW_NAME_H

#include <string>

// Why name cannot name a file below the output directory, or empty when it
// can: not empty, not absolute, no empty, "." or ".." component, no hidden
// component (one that starts with "."), no control character, no component
// longer than a file system takes with the extension added.
std::string RowNameFault(const std::string& name, const std::string& extension);

// The name a plain text line gives its file: the start of the message as
// SpeechBatchMaker7 derives it, " 001", " 002", ... added by the caller for
// repeats.
std::string NameFromMessage(const std::string& message);

#endif
