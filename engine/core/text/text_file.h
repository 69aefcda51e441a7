// TextFile: reads a text file that a caller names instead of handing over the
// message itself.
#ifndef ORVTTS_CORE_TEXT_TEXT_FILE_H
#define ORVTTS_CORE_TEXT_TEXT_FILE_H

#include <cstddef>
#include <string>

#include "status.h"

namespace orvtts {

// Longer texts are refused: they would speak for hours and outgrow what a
// sound file container holds.
constexpr size_t kMaxTextFileBytes = 256 * 1024;

// Why a file could not be read whole as a regular file.
struct FileReadFailure {
  enum class Kind { System, Directory, NotRegular, TooLarge };
  Kind kind = Kind::System;
  int error = 0;  // errno, for System
};

// Reads the whole regular file path, at most maxBytes of it (also where it
// grows meanwhile), into *contents; opening never blocks, so a FIFO is
// refused rather than waited on. False with *failure saying why otherwise.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string* contents, FileReadFailure* failure);

// Reads the whole regular file path into *contents. A missing, unreadable or
// oversized file, a directory, a FIFO or a device fails with ErrorCode::TextFile
// and a message naming the file; opening never blocks.
Status ReadTextFile(const std::string& path, std::string* contents);

}  // namespace orvtts

#endif
