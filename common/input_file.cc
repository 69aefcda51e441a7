#include "input_file.h"

#include <sys/stat.h>

std::FILE* OpenInput(const char* name) {
  std::FILE* input = std::fopen(name, "r");
  // A directory opens for reading but yields no line: it is refused as an
  // input that cannot be opened, rather than read as an empty one.
  struct stat info;
  if (input != nullptr && fstat(fileno(input), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(input);
    return nullptr;
  }
  return input;
}

void CloseInput(std::FILE* input) {
  if (input != stdin) std::fclose(input);
}
