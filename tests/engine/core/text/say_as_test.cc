/*
 * Checks SayAs, which turns the text of a span into the words to speak, given its kind, a format
 * and a language. Three outcomes are covered: English text that fits its kind gets words and true,
 * English text that does not fit gets false and an empty string, and German text gets true with at
 * most its characters or digits set apart. A caller therefore needs the return value to tell a
 * refusal from a success.
 */
#include "text/say_as.h"

#include <gtest/gtest.h>

#include <string>

namespace orvtts {
namespace {

TEST(SayAs, SaysEachKindInEnglish) {
  struct Case {
    SayAsKind kind;
    // Matters for dates, where it gives the order of the parts: "dm" makes 3.4 the third of April.
    // With an empty format, 7/4 is read month first.
    const char* format;
    const char* text;
    const char* words;
  } cases[] = {
      {SayAsKind::Characters, "", "A1-b", "ay one dash bee"},
      {SayAsKind::Digits, "", " 0 7 ", "zero seven"},
      {SayAsKind::Cardinal, "", "101", "one hundred one"},
      {SayAsKind::Cardinal, "", "-12.05", "minus twelve point zero five"},
      {SayAsKind::Cardinal, "", "2,000,001", "two million one"},
      {SayAsKind::Cardinal, "", "0", "zero"},
      {SayAsKind::Ordinal, "", "1", "first"},
      {SayAsKind::Ordinal, "", "40th", "fortieth"},
      {SayAsKind::Ordinal, "", "112", "one hundred twelfth"},
      {SayAsKind::Telephone, "", "(0800) 12 34", "zero eight zero zero, one two, three four"},
      {SayAsKind::Date, "ymd", "2005-03-01", "March first, two thousand five"},
      {SayAsKind::Date, "dm", "3.4", "the third of April"},
      {SayAsKind::Date, "my", "11/1905", "November nineteen oh five"},
      {SayAsKind::Date, "y", "1900", "nineteen hundred"},
      {SayAsKind::Date, "", "7/4", "July fourth"},
      {SayAsKind::Time, "", "14:30", "fourteen thirty"},
      {SayAsKind::Time, "", "9:00", "nine o'clock"},
      {SayAsKind::Time, "", "12:00:01 AM", "twelve and one second ay em"},
      {SayAsKind::Currency, "", "\u20AC1", "one euro"},
      {SayAsKind::Currency, "", "0.01 USD", "one cent"},
      {SayAsKind::Currency, "", "\u00A31,250.99", "one thousand two hundred fifty pounds and ninety nine pence"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string words;
    ASSERT_TRUE(SayAs(c.kind, c.format, c.text, "en-us", &words));
    EXPECT_EQ(words, c.words);
  }
}

// A span that is not of its kind is read as the text it is.
TEST(SayAs, RefusesTextNotOfItsKind) {
  // Many of these miss a valid form narrowly: "1,23" has a group of two digits, 2/30 is refused
  // even without a year, and 0:30 cannot take pm.
  struct Case {
    SayAsKind kind;
    const char* format;
    const char* text;
  } cases[] = {
      {SayAsKind::Digits, "", "12a"},         {SayAsKind::Cardinal, "", "1,23"},
      {SayAsKind::Cardinal, "", "1234567890123456"}, {SayAsKind::Ordinal, "", "0th"},
      {SayAsKind::Telephone, "", "call me"},  {SayAsKind::Date, "mdy", "2/30"},
      {SayAsKind::Date, "dmy", "32/1/2000"},  {SayAsKind::Time, "", "25:00"},
      {SayAsKind::Time, "", "0:30 pm"},       {SayAsKind::Currency, "", "12.5 dollars"},
      {SayAsKind::Characters, "", "   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Filled beforehand, so the check below proves that a refusal clears the output instead of
    // leaving old words in it.
    std::string words = "left";
    EXPECT_FALSE(SayAs(c.kind, c.format, c.text, "en-us", &words));
    EXPECT_EQ(words, "");
  }
}

// Other languages: characters and digits one by one, the voice reads the rest.
TEST(SayAs, LeavesOtherLanguagesTheirOwnWords) {
  std::string words;
  // The umlaut is two bytes in UTF-8 but must stay one character; splitting by bytes would break
  // it.
  ASSERT_TRUE(SayAs(SayAsKind::Characters, "", "\u00C4b", "de", &words));
  EXPECT_EQ(words, "\u00C4 b");
  ASSERT_TRUE(SayAs(SayAsKind::Telephone, "", "030 1234", "de", &words));
  EXPECT_EQ(words, "0 3 0, 1 2 3 4");
  // True does not mean that the text was changed: a German date comes back exactly as written.
  ASSERT_TRUE(SayAs(SayAsKind::Date, "dmy", "1.5.2020", "de", &words));
  EXPECT_EQ(words, "1.5.2020");
}

}  // namespace
}  // namespace orvtts
