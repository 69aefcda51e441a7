/*
 * Checks that bytes of uncertain encoding come out as UTF-8. DecodeMessage is told how to treat
 * its bytes, while DecodeTextFile goes by a byte order mark and otherwise by the bytes themselves.
 * Both tests run a table with EXPECT, so every case is tried, and the label names the one that
 * failed.
 */
#include "text/text_decoding.h"

#include <gtest/gtest.h>

#include <string>

namespace orvtts {
namespace {

struct MessageCase {
  const char* label;
  // A std::string, not a char pointer, because some inputs contain NUL; those cases pass their
  // length explicitly, or the text would end at the first NUL.
  std::string bytes;
  MessageEncoding encoding;
  std::string utf8;
};

TEST(DecodeMessage, TurnsEveryEncodingIntoUtf8) {
  // In Auto, valid UTF-8 is kept and each byte outside a valid sequence is taken as Latin-1: E9
  // becomes C0 + (E9 >> 6) = C3 and 80 + (E9 & 3F) = A9. A sequence cut short is converted byte by
  // byte, so E2 82 gives C3 A2 C2 82.
  const MessageCase cases[] = {
      {"plain ASCII", "Hello world", MessageEncoding::Auto, "Hello world"},
      {"valid UTF-8 kept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", MessageEncoding::Auto,
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"stray byte is Latin-1", "caf\xE9", MessageEncoding::Auto, "caf\xC3\xA9"},
      {"mixed in one text", "\xC3\xA9t\xE9", MessageEncoding::Auto, "\xC3\xA9t\xC3\xA9"},
      {"overlong form is Latin-1", "\xC0\xAF", MessageEncoding::Auto, "\xC3\x80\xC2\xAF"},
      {"encoded surrogate is Latin-1", "\xED\xA0\x80", MessageEncoding::Auto, "\xC3\xAD\xC2\xA0\xC2\x80"},
      {"truncated sequence at the end", "a\xE2\x82", MessageEncoding::Auto, "a\xC3\xA2\xC2\x82"},
      {"controls and NUL become blanks", std::string("a\x01" "b\0c\x7F", 6), MessageEncoding::Auto, "a b c "},
      {"line ends and tabs kept", "a\r\nb\tc", MessageEncoding::Auto, "a\r\nb\tc"},
      {"console: line ends are blanks", "a\r\nb\x1B", MessageEncoding::Console, "a  b "},
      {"console: stray byte is Latin-1", "\xFC", MessageEncoding::Console, "\xC3\xBC"},
      {"Latin-1: every byte", "\xC3\xA9", MessageEncoding::Latin1, "\xC3\x83\xC2\xA9"},
      {"Latin-1: controls become blanks", "a\x02", MessageEncoding::Latin1, "a "},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(DecodeMessage(c.bytes, c.encoding), c.utf8) << c.label;
  }
}

struct FileCase {
  const char* label;
  std::string bytes;
  std::string utf8;
};

TEST(DecodeTextFile, RecognisesByteOrderMarks) {
  // A surrogate pair is joined: D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600 in hex. An
  // unpaired half becomes U+FFFD and the unit after it is still read.
  const FileCase cases[] = {
      {"UTF-8 without mark", "Gr\xC3\xBC\xC3\x9F" "e", "Gr\xC3\xBC\xC3\x9F" "e"},
      {"UTF-8 mark dropped", "\xEF\xBB\xBFHi", "Hi"},
      {"Latin-1", "Gr\xFC\xDF" "e", "Gr\xC3\xBC\xC3\x9F" "e"},
      {"UTF-16 LE", std::string("\xFF\xFEH\0i\0\xFC\0", 8), "Hi\xC3\xBC"},
      {"UTF-16 BE", std::string("\xFE\xFF\0H\0i\x20\xAC", 8), "Hi\xE2\x82\xAC"},
      {"UTF-16 LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
      {"UTF-16 unpaired surrogate", std::string("\xFF\xFE\x3D\xD8" "a\0", 6), "\xEF\xBF\xBD" "a"},
      {"UTF-16 odd last byte dropped", std::string("\xFF\xFEH\0i", 5), "H"},
      {"UTF-16 line ends kept, NUL blank", std::string("\xFF\xFE\n\0\0\0", 6), "\n "},
      {"empty", "", ""},
  };
  for (const FileCase& c : cases) {
    EXPECT_EQ(DecodeTextFile(c.bytes), c.utf8) << c.label;
  }
}

}  // namespace
}  // namespace orvtts
