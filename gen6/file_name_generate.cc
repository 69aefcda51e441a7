#include "file_name_generate.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "settings.h"

// Characters that file systems or shells treat specially; a message-form name
// gets '_' in their place.
static const char REPLACED_CHARACTERS[] = "/\\:*.?\"<>|\n\t";

static int RefuseName(char* dst) {
  dst[0] = '\0';
  return FILE_NAME_TOO_LONG;
}

static int FileListName(char* dst, const char* text, const char* extension) {
  const char* lastStop = strrchr(text, '.');
  size_t stemLength = lastStop != NULL ? (size_t)(lastStop - text) : strlen(text);
  if (stemLength >= OUTPUT_NAME_SIZE) return RefuseName(dst);
  int written = snprintf(dst, OUTPUT_NAME_SIZE, "%.*s.%s", (int)stemLength, text, extension);
  if (written < 0 || written >= OUTPUT_NAME_SIZE) return RefuseName(dst);
  return FILE_NAME_MADE;
}

static void MessageBase(char* base, const char* text) {
  size_t length = 0;
  while (length < MESSAGE_NAME_LENGTH && text[length] != '\0') {
    char c = text[length];
    base[length] = strchr(REPLACED_CHARACTERS, c) != NULL ? '_' : c;
    ++length;
  }
  base[length] = '\0';
}

static bool NameExists(const char* name) {
  FILE* probe = fopen(name, "r");
  if (probe == NULL) return false;
  fclose(probe);
  return true;
}

int FileNameGenerate(char* dst, const char* prefix, const char* text, const char* extension,
                     int mode) {
  // Shared by every call of the process, so numbers keep rising from one
  // message to the next.
  static int32_t i = 0;

  if (mode == INPUT_TEXT_FILE) return FileListName(dst, text, extension);

  const bool prefixForm = prefix[0] != '\0';
  char base[OUTPUT_NAME_SIZE];
  if (prefixForm) {
    if (strlen(prefix) >= OUTPUT_NAME_SIZE) return RefuseName(dst);
    snprintf(base, sizeof base, "%s", prefix);
  } else {
    MessageBase(base, text);
  }

  for (;;) {
    int written;
    if (prefixForm || i != 0) {
      written = snprintf(dst, OUTPUT_NAME_SIZE, "%s%03d.%s", base, (int)i, extension);
    } else {
      written = snprintf(dst, OUTPUT_NAME_SIZE, "%s.%s", base, extension);
    }
    if (written < 0 || written >= OUTPUT_NAME_SIZE) return RefuseName(dst);
    if (!NameExists(dst)) return FILE_NAME_MADE;
    ++i;
  }
}
