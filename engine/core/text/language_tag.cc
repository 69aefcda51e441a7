/*
 * Folds a tag to lower case with dashes in one pass, stopping at any other character.
 */
#include "text/language_tag.h"

namespace orvtts {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool LanguageTagCode(std::string_view tag, std::string* code) {
  code->clear();
  size_t letters = 0;
  while (letters < tag.size() && IsAsciiLetter(tag[letters])) ++letters;
  if (letters < 2 || letters > 8) return false;
  for (char c : tag) {
    if (c == '-' || c == '_') {
      *code += '-';
    } else if (IsAsciiLetter(c) || IsAsciiDigit(c)) {
      *code += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    } else {
      return false;
    }
  }
  // At least two letters were copied, so back() has a character to read; "en_" fails here, leaving
  // "en-" in code.
  return code->back() != '-';
}

}  // namespace orvtts
