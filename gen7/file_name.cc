#include "file_name.h"

#include <cstdio>
#include <cstring>

#include "output_name.h"

#include "OrvTTS7.h"

namespace {

// Characters of a text-file name kept in a name derived from it.
enum { FILE_LIST_NAME_LENGTH = 502 };

// Copies the start of the line into output and returns its length: a message
// made safe, or a text-file name as it stands, directories included.
size_t CopyBaseName(char* output, const char* line, int fileList) {
  if (!fileList) return MessageNameBase(output, line);
  const size_t length = strnlen(line, FILE_LIST_NAME_LENGTH);
  std::memcpy(output, line, length);
  output[length] = '\0';
  return length;
}

// Writes the suffix of candidate k at output + baseLength; false when it does
// not fit.
bool WriteCandidateSuffix(char* output, size_t baseLength, int k, const char* extension) {
  const size_t room = OUTPUT_NAME_SIZE - baseLength;
  const int written = k == 0 ? std::snprintf(output + baseLength, room, ".%s", extension)
                             : std::snprintf(output + baseLength, room, " %03d.%s", k, extension);
  return written >= 0 && static_cast<size_t>(written) < room;
}

}  // namespace

int FileNameTemplate(char* output, const char* prefix, const char* extension) {
  if (std::strstr(extension, TTS7_TEMPLATE_MARK) != nullptr || std::strchr(extension, '/') != nullptr) {
    return FILE_NAME_BAD_EXTENSION;
  }
  const int written = std::snprintf(output, OUTPUT_NAME_SIZE, "%s???.%s", prefix, extension);
  return written >= 0 && written < OUTPUT_NAME_SIZE ? FILE_NAME_MADE : FILE_NAME_TOO_LONG;
}

int FileNameDerive(char* output, const char* line, int fileList, const char* extension) {
  size_t baseLength = CopyBaseName(output, line, fileList);
  if (fileList) {
    // The text file's own extension gives way to ours.
    const char* lastStop = std::strrchr(output, '.');
    if (lastStop != nullptr) baseLength = static_cast<size_t>(lastStop - output);
  }
  for (int k = 0;; ++k) {
    if (!WriteCandidateSuffix(output, baseLength, k, extension)) return FILE_NAME_TOO_LONG;
    // A suffix cannot make a mark that the first candidate lacks.
    if (k == 0 && std::strstr(output, TTS7_TEMPLATE_MARK) != nullptr) return FILE_NAME_HOLDS_MARK;
    if (!NameIsTaken(output)) return FILE_NAME_MADE;
  }
}
