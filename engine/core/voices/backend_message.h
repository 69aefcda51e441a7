// What a backend library prints, made fit for one line of an engine message.
#ifndef ORVTTS_CORE_VOICES_BACKEND_MESSAGE_H
#define ORVTTS_CORE_VOICES_BACKEND_MESSAGE_H

#include <string>

namespace orvtts {

// text on one line: line ends and tabs become blanks, outer blanks are trimmed.
std::string OnOneLine(std::string text);

}  // namespace orvtts

#endif
