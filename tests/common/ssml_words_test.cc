/*
 * Checks how a message is recognised as SSML and how a file name base is taken from the words in
 * it. The first test covers recognition alone, the second runs whole messages through
 * MessageNameBase, and the third calls SsmlWrittenWords directly with a tiny buffer to pin down
 * where the text is cut.
 */
#include "ssml_words.h"

#include <gtest/gtest.h>

#include <string>

#include "output_name.h"

namespace {

TEST(SsmlWords, TellsSsmlFromPlainMessages) {
  for (const char* ssml : {"<speak>Hi</speak>", " <speak version=\"1.1\">", "<speak/>",
                           "<?xml version=\"1.0\"?> <speak>Hi</speak>", "\xEF\xBB\xBF<speak>Hi</speak>"}) {
    EXPECT_TRUE(IsSsmlMessage(ssml)) << ssml;
  }
  // Each of these fails for its own reason, among them a longer tag name, a tag that never closes,
  // text ahead of the tag and no text at all.
  for (const char* plain : {"<3 for our staff", "<Press> one", "<speaker>", "<speak", "Hi <speak>", ""}) {
    EXPECT_FALSE(IsSsmlMessage(plain)) << plain;
  }
}

// A name comes from the words as written: no markup, a <sub>'s text rather
// than its alias, and then the same 40-byte cut and replacements as any
// message.
TEST(SsmlWords, NameTheMessageAfterItsWrittenWords) {
  struct Case {
    const char* message;
    const char* base;
  } cases[] = {
      {"<speak>Hello world</speak>", "Hello world"},
      {"<speak>Press 1 <break time=\"500ms\"/>or 2.</speak>", "Press 1 or 2_"},
      {"<speak><s>One.</s><s>Two.</s></speak>", "One_ Two_"},
      {"<speak>Visit <sub alias=\"World Wide Web\">WWW</sub> <!-- > --> now</speak>", "Visit WWW now"},
      {"<speak><prosody rate=\"a>b\">Fish &amp; chips &#233;&#xE9; &bogus;</prosody></speak>",
       "Fish & chips \xC3\xA9\xC3\xA9 &bogus;"},
      {"<?xml version=\"1.0\"?>\n<speak>\n  <p>  Spaced\n out  </p>\n</speak>", "Spaced out"},
      {"<speak>a<![CDATA[<b>/c]]></speak>", "a_b__c"},
      {"<speak><say-as interpret-as=\"characters\">ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdef</say-as></speak>",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"},
      {"<speak>" "\xC3\xA9" "</speak>", "\xC3\xA9"},
      {"<speak><break/></speak>", ""},
      {"<speak>unclosed <s", "unclosed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // One byte more than the longest base, for the terminator. The 42-character case above fills
    // the other 40.
    char base[MESSAGE_NAME_LENGTH + 1];
    EXPECT_EQ(MessageNameBase(base, c.message), std::string(c.base).size());
    EXPECT_EQ(std::string(base), c.base);
  }
}

// A character that does not fit whole is left out.
TEST(SsmlWords, StopsWithinTheBuffer) {
  // Room for three bytes and the terminator. After "ab" one byte is left, too few for the two-byte
  // character, and the "c" behind it is not pulled forward to fill the gap.
  char words[4] = "xyz";
  SsmlWrittenWords("<speak>ab&#233;cd</speak>", words, sizeof words);
  EXPECT_STREQ(words, "ab");
  SsmlWrittenWords("<speak>abcdef</speak>", words, sizeof words);
  EXPECT_STREQ(words, "abc");
}

}  // namespace
