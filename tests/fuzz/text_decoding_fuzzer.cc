// Fuzzes the engine's text decoding: every message encoding and the text-file
// decoder over the same bytes. Whatever comes in, what goes to a backend is
// valid UTF-8 without NUL or control characters beyond tabs and line ends.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/text_decoding.h"

namespace {

// Length of the well-formed UTF-8 sequence at text[i] (RFC 3629), 0 if none.
size_t WellFormedSequence(std::string_view text, size_t i) {
  auto at = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = at(i);
  if (lead < 0x80) return 1;
  size_t length;
  uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

bool IsWellFormedUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = WellFormedSequence(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// Tabs are always allowed; line ends unless the decoder turns them into blanks.
bool HasOnlyAllowedControls(std::string_view text, bool lineEndsAllowed) {
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    const bool lineEnd = c == '\n' || c == '\r';
    if (lineEnd && !lineEndsAllowed) return false;
    if (byte < 0x20 && c != '\t' && !lineEnd) return false;
    if (byte == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using orvtts::MessageEncoding;

  const std::string automatic = orvtts::DecodeMessage(bytes, MessageEncoding::Auto);
  const std::string latin1 = orvtts::DecodeMessage(bytes, MessageEncoding::Latin1);
  const std::string console = orvtts::DecodeMessage(bytes, MessageEncoding::Console);
  const std::string file = orvtts::DecodeTextFile(bytes);
  for (const std::string* text : {&automatic, &latin1, &console, &file}) {
    FUZZ_CHECK(IsWellFormedUtf8(*text));
  }
  FUZZ_CHECK(HasOnlyAllowedControls(automatic, true));
  FUZZ_CHECK(HasOnlyAllowedControls(latin1, true));
  FUZZ_CHECK(HasOnlyAllowedControls(console, false));
  FUZZ_CHECK(HasOnlyAllowedControls(file, true));

  // A valid sequence keeps its length; a stray byte becomes a Latin-1
  // character of at most two bytes.
  FUZZ_CHECK(automatic.size() <= 2 * size);
  FUZZ_CHECK(latin1.size() <= 2 * size);

  // Text that is already clean UTF-8 passes unchanged.
  if (IsWellFormedUtf8(bytes) && HasOnlyAllowedControls(bytes, true)) {
    FUZZ_CHECK(automatic == std::string(bytes));
    // (Byte order marks of UTF-16 are never valid UTF-8.)
    if (!bytes.starts_with("\xEF\xBB\xBF")) FUZZ_CHECK(file == std::string(bytes));
  }
  return 0;
}
