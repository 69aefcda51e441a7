#include "output_name.h"

#include <sys/stat.h>

#include <cstring>

#include "ssml_words.h"

namespace {

// Characters that file systems or shells treat specially.
const char REPLACED_CHARACTERS[] = "/\\:*.?\"<>|\n\t";

}  // namespace

std::size_t MessageNameBase(char* base, const char* message) {
  // An SSML message is named after its words, never its markup.
  char words[MESSAGE_NAME_LENGTH + 1];
  if (IsSsmlMessage(message)) {
    SsmlWrittenWords(message, words, sizeof words);
    message = words;
  }
  std::size_t length = 0;
  for (; length < MESSAGE_NAME_LENGTH && message[length] != '\0'; ++length) {
    const char c = message[length];
    base[length] = std::strchr(REPLACED_CHARACTERS, c) != nullptr ? '_' : c;
  }
  base[length] = '\0';
  return length;
}

bool NameIsTaken(const char* name) {
  struct stat entry;
  return lstat(name, &entry) == 0;
}
