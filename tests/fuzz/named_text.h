// What a name derived from a message starts with, before its characters are
// made safe: the message itself, or the written words of an SSML message.
#ifndef SBM_TESTS_FUZZ_NAMED_TEXT_H
#define SBM_TESTS_FUZZ_NAMED_TEXT_H

#include <string>

#include "output_name.h"
#include "ssml_words.h"

inline std::string NamedText(const char* message) {
  if (!IsSsmlMessage(message)) return message;
  char words[MESSAGE_NAME_LENGTH + 1];
  SsmlWrittenWords(message, words, sizeof words);
  return words;
}

#endif
