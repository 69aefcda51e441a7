/*
 * Turns a read's bytes into UTF-8, from the message itself or the text file it names, and rewords
 * a markup failure to name that file.
 */
#include "c_interface/input_decoding.h"

#include "text/text_file.h"

namespace orvtts {

Status DecodeInput(std::string_view bytes, bool namesTextFile, MessageEncoding encoding, std::string* utf8) {
  if (namesTextFile) {
    std::string contents;
    Status status = ReadTextFile(std::string(bytes), &contents);
    if (!status.ok()) return status;
    *utf8 = DecodeTextFile(contents);
    return Status::Ok();
  }
  if (bytes.size() > kMaxTextFileBytes) {
    return Status::Fail(ErrorCode::Argument, "the text is longer than " + std::to_string(kMaxTextFileBytes) + " bytes");
  }
  *utf8 = DecodeMessage(bytes, encoding);
  return Status::Ok();
}

Status InTextFile(Status status, bool namesTextFile, std::string_view bytes) {
  const std::string reader = "SSML markup, ";
  // The prefix must match the start of the markup failure's message exactly; otherwise the status
  // passes through unchanged, without the file's name.
  if (!namesTextFile || status.code() != ErrorCode::Markup || status.message().compare(0, reader.size(), reader) != 0) {
    return status;
  }
  // Keeps what follows the prefix, which must not be empty, since pop_back needs a character to
  // remove.
  std::string where = status.message().substr(reader.size());
  where.pop_back();  // the status adds its newline again
  return Status::Fail(ErrorCode::Markup, "SSML markup of text file " + Quoted(bytes) + ", " + where);
}

}  // namespace orvtts
