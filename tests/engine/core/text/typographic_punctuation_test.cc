/*
 * Checks that PlainPunctuation replaces typeset punctuation with ASCII and drops invisible
 * characters. It returns true and fills the output only if there was something to replace; on
 * false the caller must go on with its own text.
 */
#include "text/typographic_punctuation.h"

#include <gtest/gtest.h>

#include <string>

namespace orvtts {
namespace {

TEST(TypographicPunctuation, BecomesThePunctuationItStandsFor) {
  struct Case {
    // Dashes depend on their surroundings: an en dash between words or numbers becomes a hyphen,
    // but with blanks around it a comma, as does an em dash. At the start of the text the dash
    // just goes.
    const char* typeset;
    const char* plain;
  } cases[] = {
      {"it\u2019s \u2018fine\u2019", "it's 'fine'"},
      {"\u201CHello,\u201D she said \u201Eja\u201C", "\"Hello,\" she said \"ja\""},
      {"Wait\u2026 what", "Wait... what"},
      {"Mon\u2013Sat, 4\u20136 weeks", "Mon-Sat, 4-6 weeks"},
      {"fine \u2013 really", "fine, really"},
      {"fine\u2014really \u2014 truly\u2014", "fine, really, truly,"},
      {"\u2014 first", " first"},
      {"\u22123\u00B0C", "-3\u00B0C"},
      {"12\u00A0km, 9\u202F%, 1\u2007000", "12 km, 9 %, 1 000"},
      {"\uFEFF\u00A35\uFEFF, \u00A3\u200B7 and \u200F-\u202A\u00A31\u202C\u2069", "\u00A35, \u00A37 and -\u00A31"},
      {"hy\u00ADphen\u2060ated \xD8\xB3\u061C", "hyphenated \xD8\xB3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeset);
    std::string plain;
    ASSERT_TRUE(PlainPunctuation(c.typeset, &plain));
    EXPECT_EQ(plain, c.plain);
  }
}

// Text without it is left as it is, so it reads as it always did.
TEST(TypographicPunctuation, LeavesOtherTextAlone) {
  std::string plain = "untouched";
  // Several of these end inside a sequence that could have begun a replaced character, so matching
  // must not look past the end.
  for (const char* text : {"", "Plain 'ASCII' - text...", "caf\u00E9 \u00A3 \u20AC \u00B0 \u00E2\u0080", "\xE2\x80", "\xC2", "\xEF\xBB", "\xD8\xB3"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(PlainPunctuation(text, &plain));
    EXPECT_EQ(plain, "untouched");
  }
}

}  // namespace
}  // namespace orvtts
