// Text decoding: turns the bytes a caller hands over (a message or the
// contents of a text file) into UTF-8 for the synthesis backends.
#ifndef ORVTTS_CORE_TEXT_TEXT_DECODING_H
#define ORVTTS_CORE_TEXT_TEXT_DECODING_H

#include <string>
#include <string_view>

namespace orvtts {

enum class MessageEncoding {
  Auto,     // UTF-8; a byte that does not start a valid UTF-8 sequence is Latin-1
  Latin1,   // every byte is a Latin-1 character
  Console,  // as Auto; typed control characters are blanks
};

// A message: UTF-8 whatever the encoding. NUL and other control characters
// but line ends and tabs become blanks (for Console, line ends too), so that
// nothing reaches a backend that it could take for markup or an end of text.
std::string DecodeMessage(std::string_view bytes, MessageEncoding encoding);

// The contents of a text file: a UTF-8 byte order mark is dropped, a UTF-16
// one (little or big endian) selects UTF-16; otherwise as a message in Auto.
std::string DecodeTextFile(std::string_view bytes);

}  // namespace orvtts

#endif
