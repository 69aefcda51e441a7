// What the text of a read stands for, the same in both generations: the
// message itself, or the text file it names.
#ifndef ORVTTS_CORE_C_INTERFACE_INPUT_DECODING_H
#define ORVTTS_CORE_C_INTERFACE_INPUT_DECODING_H

#include <string>
#include <string_view>

#include "status.h"
#include "text/text_decoding.h"

namespace orvtts {

// The UTF-8 text of a read: bytes decoded as encoding, or, where namesTextFile,
// the contents of the text file bytes names, whatever encoding it is in. A
// message longer than a text file may be is refused.
Status DecodeInput(std::string_view bytes, bool namesTextFile, MessageEncoding encoding, std::string* utf8);

// The failure of a read as its caller is told it: markup refused in a text
// file names that file.
Status InTextFile(Status status, bool namesTextFile, std::string_view bytes);

}  // namespace orvtts

#endif
