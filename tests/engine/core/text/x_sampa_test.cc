/*
 * Checks that X-SAMPA becomes IPA and that an unknown symbol is named.
 */
#include "text/x_sampa.h"

#include <gtest/gtest.h>

#include <string>

namespace orvtts {
namespace {

TEST(XSampa, BecomesIpaTakingTheLongestSymbol) {
  struct Case {
    const char* xSampa;
    const char* ipa;
  } cases[] = {
      {"h@\"loU", "h\u0259\u02C8lo\u028A"},
      {"\"T{Nk ju:", "\u02C8\u03B8\u00E6\u014Bk ju\u02D0"},
      {"r\\ r\\` r` r", "\u0279 \u027B \u027D r"},
      {"t_hE-s_d", "t\u02B0\u025Bs\u032A"},
      {"?\\ ? O:\\", "\u0295 \u0294 \u0254\u02D1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xSampa);
    std::string ipa, unknown;
    ASSERT_TRUE(XSampaToIpa(c.xSampa, &ipa, &unknown)) << unknown;
    EXPECT_EQ(ipa, c.ipa);
  }
}

TEST(XSampa, NamesTheFirstUnknownSymbol) {
  std::string ipa, unknown;
  EXPECT_FALSE(XSampaToIpa("ab#c", &ipa, &unknown));
  EXPECT_EQ(unknown, "#");
  // The unknown symbol is returned as a whole character, both UTF-8 bytes, and replaces the
  // earlier "#".
  EXPECT_FALSE(XSampaToIpa("a\u00E9", &ipa, &unknown));
  EXPECT_EQ(unknown, "\u00E9");
}

}  // namespace
}  // namespace orvtts
