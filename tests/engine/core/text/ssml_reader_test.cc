/*
 * Checks how SSML is told from plain text and how it is read into pieces of styled runs. For
 * accepted markup, ReadSsml fills a vector and Described flattens it into a short notation, so
 * text, language, prosody and breaks are compared as one string. For refused markup the whole
 * message is compared, position included. A change to the notation in Described therefore means
 * changing the expected strings of the piece table as well.
 */
#include "text/ssml_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace orvtts {
namespace {

// A piece as a short line: ^ a break before it, [de] its language, each run
// quoted (w: say-as words, ph: phones) with its prosody where not the
// voice's own as {rate pitch dB}, ~ms the break after it.
std::string Described(const std::vector<SsmlPiece>& pieces) {
  std::string described;
  for (const SsmlPiece& piece : pieces) {
    // Depends on the text so far, not on the piece's index: a first piece that described to
    // nothing would get no bar after it.
    if (!described.empty()) described += " | ";
    if (piece.afterBreak) described += "^";
    if (!piece.language.empty()) described += "[" + piece.language + "]";
    for (const StyledRun& run : piece.runs) {
      described += run.kind == RunKind::Words ? "w'" : run.kind == RunKind::Phonemes ? "ph'" : "'";
      described += run.text + "'";
      // Once one value differs from the default, all three are printed: a rate of 80% alone gives
      // {0.80 1.00 +0.0}.
      if (!(run.prosody == Prosody())) {
        char style[64];
        // Prosody is compared as rounded here: +2st is a ratio of 2^(2/12), about 1.122, and
        // prints as 1.12. The plus flag gives the volume a sign even at zero, hence +0.0.
        std::snprintf(style, sizeof style, "{%.2f %.2f %+.1f}", run.prosody.rate, run.prosody.pitch,
                      run.prosody.volumeDb);
        described += style;
      }
    }
    // A negative breakAfterMs means that no break follows; zero would still print, as ~0.
    if (piece.breakAfterMs >= 0) described += "~" + std::to_string(piece.breakAfterMs);
  }
  return described;
}

TEST(SsmlReader, TellsSsmlFromPlainText) {
  // Blanks, a UTF-8 byte order mark or a complete XML declaration may come before the speak tag.
  for (const char* ssml : {"<speak>Hi</speak>", "  \t<speak version=\"1.1\">Hi</speak>", "<speak/>",
                           "<?xml version=\"1.0\"?>\n<speak>Hi</speak>", "\xEF\xBB\xBF<speak>Hi</speak>",
                           "<speak\nxml:lang=\"en\">Hi</speak>"}) {
    EXPECT_TRUE(IsSsml(ssml)) << ssml;
  }
  // The element name must be exactly speak, in lower case, and must come first. A longer name such
  // as speaker, a tag cut off right after its name and a declaration that is never closed all
  // count as plain text.
  for (const char* plain : {"<3 for our staff", "<Press> one", "<speaker> is here", "Hello <speak>x</speak>",
                            "<speak", "", "<?xml version=\"1.0\"?> hello", "<?xml <speak>x</speak>",
                            "<SPEAK>shout</SPEAK>"}) {
    EXPECT_FALSE(IsSsml(plain)) << plain;
  }
}

TEST(SsmlReader, ReadsTheSubsetIntoPieces) {
  // Breaks, sentences, paragraphs and language changes split the text into pieces. A break belongs
  // to the piece before it, so one at the very start makes a piece without runs: 1.5s before Hi
  // gives ~1500 and then ^'Hi'. Breaks in a row add up, 1000 + 2000 ms giving ~3000. Strength none
  // neither pauses nor splits, which is why b and c share a run.
  struct Case {
    // The case that declares ISO-8859-1 holds UTF-8 text and expects it back unchanged, so the
    // declared encoding must not cause another conversion.
    const char* ssml;
    // Two limits of the reader show here. Nested rates multiply no further than 2.00, as the
    // doubled x-fast shows. A say-as text that does not fit its format, such as month 13, becomes
    // a plain run with an ok status, not an error.
    const char* pieces;
  } cases[] = {
      {"<speak>Hello world</speak>", "'Hello world'"},
      {"<speak>Fish &amp; chips &lt;3 <![CDATA[a<b]]><!-- not said --></speak>", "'Fish & chips <3 a<b'"},
      {"<speak/>", ""},
      {"<speak>Press one <break time=\"500ms\"/> or two.</speak>", "'Press one '~500 | ^' or two.'"},
      {"<speak><break time=\"1.5s\"/>Hi<break strength=\"x-strong\"/></speak>", "~1500 | ^'Hi'~1000"},
      {"<speak>a<break/>b<break strength=\"none\"/>c</speak>", "'a'~400 | ^'bc'"},
      {"<speak>a<break time=\"1s\"/><break time=\"2s\"/>b</speak>", "'a'~3000 | ^'b'"},
      {"<speak><s>One.</s> <s>Two.</s></speak>", "'One.' | 'Two.'"},
      {"<speak><p>Para <s>one</s></p><p>two</p></speak>", "'Para ' | 'one' | 'two'"},
      {"<speak><s>Done.</s><break time=\"2s\"/><s>Next.</s></speak>", "'Done.'~2000 | ^'Next.'"},
      {"<speak>call <prosody rate=\"80%\">101</prosody> now</speak>", "'call ''101'{0.80 1.00 +0.0}' now'"},
      {"<speak><prosody rate=\"slow\" pitch=\"+2st\" volume=\"-6dB\">x</prosody></speak>",
       "'x'{0.75 1.12 -6.0}"},
      {"<speak><prosody rate=\"+10%\" pitch=\"-10%\" volume=\"loud\">x</prosody></speak>", "'x'{1.10 0.90 +4.0}"},
      {"<speak><prosody pitch=\"+30Hz\">x</prosody><prosody pitch=\"x-low\">y</prosody></speak>",
       "'x'{1.00 1.20 +0.0}'y'{1.00 0.79 +0.0}"},
      {"<speak><prosody rate=\"x-fast\"><prosody rate=\"x-fast\">capped</prosody></prosody></speak>",
       "'capped'{2.00 1.00 +0.0}"},
      {"<speak><prosody rate=\"50%\">a <break time=\"10s\"/>b</prosody></speak>",
       "'a '{0.50 1.00 +0.0}~10000 | ^'b'{0.50 1.00 +0.0}"},
      {"<speak><emphasis>this</emphasis> <emphasis level=\"none\">not</emphasis></speak>",
       "'this'{0.95 1.06 +2.0}' not'"},
      {"<speak>Call <say-as interpret-as=\"digits\">101</say-as>.</speak>", "'Call 'w'one zero one''.'"},
      {"<speak><say-as interpret-as=\"spell-out\">IBM</say-as></speak>", "w'eye bee em'"},
      {"<speak><say-as interpret-as=\"cardinal\">1,234</say-as></speak>",
       "w'one thousand two hundred thirty four'"},
      {"<speak><say-as interpret-as=\"ordinal\">22nd</say-as></speak>", "w'twenty second'"},
      {"<speak><say-as interpret-as=\"telephone\">+1 555-0123</say-as></speak>",
       "w'plus one, five five five, zero one two three'"},
      {"<speak><say-as interpret-as=\"date\" format=\"dmy\">25/12/2027</say-as></speak>",
       "w'the twenty fifth of December, twenty twenty seven'"},
      {"<speak><say-as interpret-as=\"date\" format=\"mdy\">12/25/2027</say-as></speak>",
       "w'December twenty fifth, twenty twenty seven'"},
      {"<speak><say-as interpret-as=\"time\">9:05pm</say-as></speak>", "w'nine oh five pee em'"},
      {"<speak><say-as interpret-as=\"currency\">$12.50</say-as></speak>",
       "w'twelve dollars and fifty cents'"},
      {"<speak><say-as interpret-as=\"date\" format=\"mdy\">13/45/2027</say-as></speak>", "'13/45/2027'"},
      {"<speak xml:lang=\"de\"><say-as interpret-as=\"digits\">42</say-as></speak>", "[de]w'4 2'"},
      {"<speak><sub alias=\"World Wide Web\">WWW</sub></speak>", "'World Wide Web'"},
      {"<speak><phoneme alphabet=\"ipa\" ph=\"t\u0259\u02C8m\u0251\u02D0to\u028A\">tomato</phoneme></speak>",
       "ph't\u0259\u02C8m\u0251\u02D0to\u028A'"},
      {"<speak><phoneme alphabet=\"x-sampa\" ph='t@\"mA:toU'>tomato</phoneme></speak>",
       "ph't\u0259\u02C8m\u0251\u02D0to\u028A'"},
      {"<speak>Say <lang xml:lang=\"de-DE\">Guten Tag</lang> now</speak>", "'Say ' | [de-de]'Guten Tag' | ' now'"},
      {"<speak xml:lang=\"en-GB\"><s xml:lang=\"fr\">Bonjour</s></speak>", "[fr]'Bonjour'"},
      {"<speak>a<mark name=\"here\"/>b</speak>", "'ab'"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<speak version=\"1.1\" "
       "xmlns=\"http://www.w3.org/2001/10/synthesis\" "
       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
       "xsi:schemaLocation=\"http://www.w3.org/2001/10/synthesis synthesis.xsd\">caf\u00E9</speak>",
       "'caf\u00E9'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ssml);
    std::vector<SsmlPiece> pieces;
    // The language passed in serves markup that names none: digits become English words here, but
    // "4 2" under xml:lang "de". It is not copied into the pieces, whose language stays empty
    // unless the markup sets one.
    Status status = ReadSsml(c.ssml, "en-us", &pieces);
    // Fatal, so one refused case ends the test and the cases after it do not run.
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(Described(pieces), c.pieces);
  }
}

// Nothing the markup names is opened, nothing outside the subset is said:
// each is refused, where it stands.
TEST(SsmlReader, RefusesWhatIsMalformedOrOutsideTheSubset) {
  struct Case {
    // Columns count from 1 and in characters, not bytes: before the undefined entity stand 7
    // characters of tag and 5 of text, so it is at column 13 although the accented letter takes
    // two bytes.
    const char* ssml;
    // The position is where the trouble shows, which need not be where the element starts: the
    // break that holds text is reported at column 31, where that text begins, and the missing end
    // at column 10, one past the nine characters given. Unsupported elements and attributes are
    // reported at their opening tag. The line is named as well when the error is on a later line.
    const char* message;
  } cases[] = {
      {"<speak>Press <break time=\"1s\">one</speak>", "SSML markup, column 31: <break> holds text\n"},
      {"<speak>Press <s>one</speak>", "SSML markup, column 22: mismatched tag\n"},
      {"<speak>a & b</speak>", "SSML markup, column 11: not well-formed (invalid token)\n"},
      {"<speak>caf\u00E9 &nbsp;</speak>", "SSML markup, column 13: undefined entity\n"},
      {"<speak>hi", "SSML markup, column 10: no element found\n"},
      {"<speak>a</speak> b", "SSML markup, column 18: junk after document element\n"},
      {"<speak><audio src=\"/etc/passwd\"/></speak>", "SSML markup, column 8: <audio> is not supported\n"},
      {"<speak><voice name=\"kal\">x</voice></speak>", "SSML markup, column 8: <voice> is not supported\n"},
      {"<speak><lexicon uri=\"a.pls\"/></speak>", "SSML markup, column 8: <lexicon> is not supported\n"},
      {"<speak><prosody contour=\"(0%,+20Hz)\">x</prosody></speak>",
       "SSML markup, column 8: <prosody> attribute \"contour\" is not supported\n"},
      {"<speak><prosody duration=\"2s\">x</prosody></speak>",
       "SSML markup, column 8: <prosody> attribute \"duration\" is not supported\n"},
      {"<speak><prosody rate=\"400%\">x</prosody></speak>",
       "SSML markup, column 8: prosody rate \"400%\" is not supported: use x-slow to x-fast, or 50% to 200%\n"},
      {"<speak><prosody pitch=\"200Hz\">x</prosody></speak>",
       "SSML markup, column 8: prosody pitch \"200Hz\" is not supported: use x-low to x-high, or a change "
       "within an octave: +2st, -10%, +20Hz\n"},
      {"<speak><break time=\"11s\"/></speak>",
       "SSML markup, column 8: break time \"11s\" is not supported: use 0ms to 10s, such as 500ms or 1.5s\n"},
      {"<speak><say-as interpret-as=\"vxml:digits\">1</say-as></speak>",
       "SSML markup, column 8: say-as interpret-as \"vxml:digits\" is not supported: use characters, spell-out, "
       "digits, cardinal, number, ordinal, telephone, date, time or currency\n"},
      {"<speak><phoneme alphabet=\"x-sampa\" ph=\"a#\">a</phoneme></speak>",
       "SSML markup, column 8: phoneme \"a#\" holds \"#\", no X-SAMPA symbol\n"},
      {"<speak><say-as interpret-as=\"digits\">1<break/></say-as></speak>",
       "SSML markup, column 39: <break> inside <say-as>\n"},
      {"<speak><x:b xmlns:x=\"urn:x\"/></speak>", "SSML markup, column 8: <b> of namespace \"urn:x\" is not supported\n"},
      {"<speak><speak/></speak>", "SSML markup, column 8: <speak> inside <speak>\n"},
      {"<speak><lang>x</lang></speak>", "SSML markup, column 8: <lang> lacks its xml:lang attribute\n"},
      {"<!DOCTYPE speak [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><speak>&e;</speak>",
       "SSML markup, column 17: document type declarations are not supported\n"},
      {"<speak>\n  <s>one</s>\n  <audio/>\n</speak>", "SSML markup, line 3, column 3: <audio> is not supported\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ssml);
    std::vector<SsmlPiece> pieces;
    Status status = ReadSsml(c.ssml, "en-us", &pieces);
    // Malformed XML, unsupported elements and values out of range share this one code, so only the
    // message tells them apart.
    EXPECT_EQ(status.code(), ErrorCode::Markup);
    EXPECT_EQ(status.message(), c.message);
    // What was read before the error must not come out either: in the first case "Press " has
    // already gone by when the break is refused.
    EXPECT_TRUE(pieces.empty());
  }
}

TEST(SsmlReader, SilentVolumeIsMinusInfinity) {
  std::vector<SsmlPiece> pieces;
  // Silence has no finite decibel value: a gain of 10^(dB/20) reaches 0 only at minus infinity.
  // Code that calculates with volumeDb has to allow for that.
  ASSERT_TRUE(ReadSsml("<speak><prosody volume=\"silent\">x</prosody></speak>", "en", &pieces).ok());
  // Fatal because pieces[0] is read next.
  ASSERT_EQ(pieces.size(), 1u);
  // isinf holds for both signs, so the comparison with zero is what tells silence from infinite
  // loudness.
  EXPECT_TRUE(std::isinf(pieces[0].runs[0].prosody.volumeDb) && pieces[0].runs[0].prosody.volumeDb < 0);
}

}  // namespace
}  // namespace orvtts
