#include "file_name.h"

#include <cstdio>
#include <cstring>

namespace {

// Characters a message may hold that a file name should not: each becomes '_'.
const char REPLACED_CHARACTERS[] = "/\\:*.?\"<>|\n\t";

enum {
  MESSAGE_BASE_CAP = 40,
  FILE_LIST_BASE_CAP = 502,
};

// Copies the start of the line into output and returns its length.
size_t CopyBaseName(char* output, const char* line, int fileList) {
  const size_t cap = fileList ? FILE_LIST_BASE_CAP : MESSAGE_BASE_CAP;
  size_t length = 0;
  for (; length < cap && line[length] != '\0'; ++length) {
    const char c = line[length];
    output[length] = (!fileList && std::strchr(REPLACED_CHARACTERS, c) != nullptr) ? '_' : c;
  }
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

bool CanOpenForReading(const char* name) {
  FILE* probe = std::fopen(name, "rb");
  if (probe == nullptr) return false;
  std::fclose(probe);
  return true;
}

}  // namespace

int FileNameTemplate(char* output, const char* prefix, const char* extension) {
  const int written = std::snprintf(output, OUTPUT_NAME_SIZE, "%s???.%s", prefix, extension);
  return written >= 0 && written < OUTPUT_NAME_SIZE ? 0 : -1;
}

int FileNameDerive(char* output, const char* line, int fileList, const char* extension) {
  size_t baseLength = CopyBaseName(output, line, fileList);
  if (fileList) {
    // The text file's own extension gives way to ours.
    const char* lastStop = std::strrchr(output, '.');
    if (lastStop != nullptr) baseLength = static_cast<size_t>(lastStop - output);
  }
  for (int k = 0;; ++k) {
    if (!WriteCandidateSuffix(output, baseLength, k, extension)) return -1;
    if (!CanOpenForReading(output)) return 0;
  }
}
