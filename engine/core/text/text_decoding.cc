/*
 * Turns message and text file bytes into UTF-8. The two public functions at the end choose a
 * decoder by the stated encoding or by a leading byte order mark. Each decoder cuts the bytes into
 * code points and hands them one by one to AppendCharacter, which blanks control characters before
 * AppendUtf8 encodes the result. Malformed input is never an error: a bad UTF-8 byte is read as
 * Latin-1, an unpaired UTF-16 surrogate becomes U+FFFD.
 */
#include "text/text_decoding.h"

#include <cstdint>

namespace orvtts {
namespace {

// Does not check c: callers must keep out surrogates and values beyond U+10FFFF. For example,
// U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Line ends and tabs are kept unless lineEndsAsBlanks; every other C0 control
// and DEL becomes a blank.
void AppendCharacter(char32_t c, bool lineEndsAsBlanks, std::string* out) {
  bool lineEnd = c == '\n' || c == '\r';
  if ((c < 0x20 && c != '\t' && !lineEnd) || c == 0x7F || (lineEnd && lineEndsAsBlanks)) {
    c = ' ';
  }
  AppendUtf8(c, out);
}

// Length of the valid UTF-8 sequence at the start of bytes, 0 if there is none
// (bad lead byte, bad or missing continuation, overlong form, surrogate, or
// beyond U+10FFFF). *c receives the character.
size_t Utf8Sequence(std::string_view bytes, char32_t* c) {
  // The cast matters where char is signed, as bytes from 0x80 up would turn negative. bytes must
  // not be empty, since b(0) is read before any size check.
  auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  uint8_t lead = b(0);
  size_t length;
  char32_t value;
  char32_t minimum;
  if (lead < 0x80) {
    *c = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (b(i) & 0x3F);
  }
  // minimum catches overlong forms: C0 80 yields 0, which is below 0x80.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *c = value;
  return length;
}

std::string DecodeUtf8OrLatin1(std::string_view bytes, bool lineEndsAsBlanks) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t c;
    size_t length = Utf8Sequence(bytes, &c);
    // Only one byte is consumed here, so decoding resumes at the very next one: in E9 20 the first
    // byte becomes U+00E9 and the blank survives.
    if (length == 0) {
      c = static_cast<uint8_t>(bytes[0]);
      length = 1;
    }
    AppendCharacter(c, lineEndsAsBlanks, &out);
    bytes.remove_prefix(length);
  }
  return out;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  auto unit = [&](size_t i) -> char32_t {
    auto hi = static_cast<uint8_t>(bytes[bigEndian ? i : i + 1]);
    auto lo = static_cast<uint8_t>(bytes[bigEndian ? i + 1 : i]);
    return (char32_t{hi} << 8) | lo;
  };
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  // A trailing odd byte is no character and is dropped.
  while (i + 1 < bytes.size()) {
    char32_t c = unit(i);
    i += 2;
    // The size check must precede unit(i), which reads two bytes. A high surrogate without its
    // partner leaves i on the next unit, which is then decoded by itself.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < bytes.size() && unit(i) >= 0xDC00 &&
        unit(i) <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(i) - 0xDC00);
      i += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // an unpaired surrogate
    }
    AppendCharacter(c, false, &out);
  }
  return out;
}

}  // namespace

std::string DecodeMessage(std::string_view bytes, MessageEncoding encoding) {
  switch (encoding) {
    case MessageEncoding::Latin1: {
      std::string out;
      // A Latin-1 byte takes at most two bytes in UTF-8, so the string never has to grow.
      out.reserve(bytes.size() * 2);
      for (char byte : bytes) AppendCharacter(static_cast<uint8_t>(byte), false, &out);
      return out;
    }
    case MessageEncoding::Console:
      return DecodeUtf8OrLatin1(bytes, true);
    case MessageEncoding::Auto:
      break;
  }
  return DecodeUtf8OrLatin1(bytes, false);
}

std::string DecodeTextFile(std::string_view bytes) {
  // Without a mark UTF-16 is not detected, and the bytes are decoded as UTF-8 or Latin-1.
  if (bytes.starts_with("\xEF\xBB\xBF")) return DecodeUtf8OrLatin1(bytes.substr(3), false);
  if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
  return DecodeUtf8OrLatin1(bytes, false);
}

}  // namespace orvtts
