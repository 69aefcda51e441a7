/*
 * Builds one output name per call; a name that does not fit leaves dst empty rather than cut
 * short. Text-file input bypasses the counter, while other input loops over candidates until one
 * is free.
 */
#include "file_name_generate.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "settings.h"

namespace {

int RefuseName(char* dst) {
  dst[0] = '\0';
  return FILE_NAME_TOO_LONG;
}

int FileListName(char* dst, const char* text, const char* extension) {
  const char* lastStop = std::strrchr(text, '.');
  const size_t stemLength = lastStop != nullptr ? static_cast<size_t>(lastStop - text) : std::strlen(text);
  // Checked before the cast to int below, which a huge stem length would not fit.
  if (stemLength >= OUTPUT_NAME_SIZE) return RefuseName(dst);
  const int written = std::snprintf(dst, OUTPUT_NAME_SIZE, "%.*s.%s", static_cast<int>(stemLength), text, extension);
  if (written < 0 || written >= OUTPUT_NAME_SIZE) return RefuseName(dst);
  return FILE_NAME_MADE;
}

}  // namespace

int FileNameGenerate(char* dst, const char* prefix, const char* text, const char* extension, int mode) {
  // Shared by every call of the process, so numbers keep rising from one
  // message to the next.
  static int32_t i = 0;

  if (mode == INPUT_TEXT_FILE) return FileListName(dst, text, extension);

  const bool prefixForm = prefix[0] != '\0';
  char base[OUTPUT_NAME_SIZE];
  if (prefixForm) {
    if (std::strlen(prefix) >= OUTPUT_NAME_SIZE) return RefuseName(dst);
    std::snprintf(base, sizeof base, "%s", prefix);
  } else {
    MessageNameBase(base, text);
  }

  for (;;) {
    int written;
    // With i at 0, prefix "out" gives "out000.wav" but message base "Hello" gives "Hello.wav"; if
    // that is taken, "Hello001.wav" follows.
    if (prefixForm || i != 0) {
      written = std::snprintf(dst, OUTPUT_NAME_SIZE, "%s%03d.%s", base, static_cast<int>(i), extension);
    } else {
      written = std::snprintf(dst, OUTPUT_NAME_SIZE, "%s.%s", base, extension);
    }
    if (written < 0 || written >= OUTPUT_NAME_SIZE) return RefuseName(dst);
    // i stays put on success, so the next call starts from this number again and moves on only if
    // its name is taken by then.
    if (!NameIsTaken(dst)) return FILE_NAME_MADE;
    ++i;
  }
}
