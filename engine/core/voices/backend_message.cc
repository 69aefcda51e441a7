/*
 * Turns each line end or tab into one blank, so inner runs keep their length; all-blank text gives
 * an empty string.
 */
#include "voices/backend_message.h"

namespace orvtts {

std::string OnOneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace orvtts
