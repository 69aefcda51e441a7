/*
 * Checks that LanguageTagCode turns a tag, with dashes or underscores and in either case, into one
 * lower-case dashed code, and returns false for malformed text.
 */
#include "text/language_tag.h"

#include <gtest/gtest.h>

#include <string>

namespace orvtts {
namespace {

TEST(LanguageTag, GivesTheLowerCaseCodeWithDashes) {
  struct Case {
    const char* tag;
    const char* code;
  } cases[] = {
      {"en", "en"}, {"en_US", "en-us"}, {"EN-gb", "en-gb"}, {"zh-Hant-TW", "zh-hant-tw"}, {"es-419", "es-419"},
      {"und", "und"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    std::string code;
    ASSERT_TRUE(LanguageTagCode(c.tag, &code));
    EXPECT_EQ(code, c.code);
  }
}

TEST(LanguageTag, RefusesWhatIsNoTag) {
  // "123" fails although "es-419" passes above: digits are taken in a later part, not as the
  // language itself.
  for (const char* tag : {"", "e", "123", "abcdefghi", "en-", "en us", "en.us", "\xC3\xA9n", "en-\xC3\xA9"}) {
    SCOPED_TRACE(tag);
    std::string code;
    EXPECT_FALSE(LanguageTagCode(tag, &code));
  }
}

}  // namespace
}  // namespace orvtts
