/*
 * Gives a fuzz target its own temporary working directory with some names already taken, and
 * aborts if any step of the set-up fails.
 */
#include "fuzz_directory.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

std::string& DirectoryPath() {
  static std::string path;
  return path;
}

void RemoveFuzzDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(DirectoryPath(), ignored);
}

}  // namespace

void EnterFuzzDirectory(std::initializer_list<const char*> takenNames) {
  std::string pattern = std::filesystem::temp_directory_path() / "sbm-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
    std::perror("fuzz directory");
    std::abort();
  }
  // Stored before atexit is called: the static string is then built first and destroyed last, so
  // the handler can still read the path.
  DirectoryPath() = pattern;
  std::atexit(RemoveFuzzDirectory);
  for (const char* name : takenNames) {
    std::FILE* file = std::fopen(name, "w");
    if (file == nullptr) {
      std::perror(name);
      std::abort();
    }
    std::fclose(file);
  }
}
