// IPA in the English voices' phone set and in eSpeak NG's phoneme names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "voices/espeak/espeak_phonemes.h"
#include "voices/flite/flite_phones.h"

namespace orvtts {
namespace {

// The separator is empty while nothing has been joined yet, so three phones iy1, b, ey0 give "iy1
// b ey0" with no space at either end, and no phones give an empty string.
std::string Joined(const std::vector<std::string>& phones) {
  std::string joined;
  for (const std::string& phone : phones) joined += (joined.empty() ? "" : " ") + phone;
  return joined;
}

// The stress mark stands before the syllable in IPA, but its digit lands on the vowel: "ˈθɪŋkɪŋ"
// gives th ih1, then ih0 for the unmarked second vowel. A space between words leaves no trace in
// the phones.
TEST(IpaToFlitePhones, GivesCmulexPhonesWithStress) {
  struct Case {
    const char* ipa;
    const char* phones;
  };
  const Case cases[] = {
      {"ˈiːbeɪ", "iy1 b ey0"},
      {"ˈiː.ˌbeɪ", "iy1 b ey1"},                       // secondary stress is cmulex's 1
      {"ˈnæsə", "n ae1 s ax0"},
      {"əˈbʌv", "ax0 b ah1 v"},
      {"ˈkəmə", "k ah1 m ax0"},                        // a stressed schwa is cmulex's ah1
      {"ˈt͡ʃɝtʃ dʒʌdʒ", "ch er1 ch jh ah0 jh"},
      {"ˈθɪŋkɪŋ ðeə", "th ih1 ng k ih0 ng dh eh0"},
      {"ˈhaʊ ˈnaʊ ˈbɹaʊn ˈkaʊ", "hh aw1 n aw1 b r aw1 n k aw1"},
      {"təˈmɑːtəʊ", "t ax0 m aa1 t ow0"},
      {"'ʃoʊ", "sh ow1"},                              // an apostrophe for the stress mark
  };
  for (const Case& c : cases) {
    std::vector<std::string> phones;
    std::string unknown;
    // A refused row ends the test here, since its phones would not be worth comparing; the message
    // names the symbol.
    ASSERT_TRUE(IpaToFlitePhones(c.ipa, &phones, &unknown)) << c.ipa << ": " << unknown;
    EXPECT_EQ(Joined(phones), c.phones) << c.ipa;
  }
}

// The symbol comes back as a whole UTF-8 character, not its first byte. A stress mark with no
// vowel after it is itself the unknown symbol.
TEST(IpaToFlitePhones, NamesTheSymbolEnglishLacks) {
  const std::pair<const char*, const char*> cases[] = {
      {"ˈmʏlɐ", "ʏ"}, {"baχ", "χ"}, {"wɪʔn", "ʔ"}, {"ˈ", "ˈ"}, {"beɪ7", "7"},
  };
  for (const auto& [ipa, symbol] : cases) {
    std::vector<std::string> phones;
    std::string unknown;
    EXPECT_FALSE(IpaToFlitePhones(ipa, &phones, &unknown)) << ipa;
    EXPECT_EQ(unknown, symbol) << ipa;
  }
}

// Names run together without spaces and the stress mark keeps its place. Tie bars and the
// non-syllabic mark add nothing to the output, while a nasal vowel's tilde does.
TEST(IpaToEspeakPhonemes, GivesEspeakNamesOrTheSymbolItLacks) {
  const std::pair<const char*, const char*> cases[] = {
      {"pøˈʒo", "pY'Zo"},
      {"ˈmʏlɐ", "'myl3"},
      {"ʃɑ̃ˈzɛlize", "SA~'zElize"},
      {"ˈt͡saɪ̯t", "'tsaIt"},
      {"ˈbaχ", "'baX"},
      {"ˈiːbeɪ", "'i:beI"},
  };
  for (const auto& [ipa, names] : cases) {
    std::string phonemes;
    std::string unknown;
    ASSERT_TRUE(IpaToEspeakPhonemes(ipa, &phonemes, &unknown)) << ipa << ": " << unknown;
    EXPECT_EQ(phonemes, names) << ipa;
  }
  std::string phonemes;
  std::string unknown;
  EXPECT_FALSE(IpaToEspeakPhonemes("ˈʘaɪ̯t", &phonemes, &unknown));
  EXPECT_EQ(unknown, "ʘ");
}

TEST(SplitLongPhonemeWords, CutsOnlyPhonemeWordsTooLongForEspeak) {
  // Exactly at the limit, so this word must stay whole; two bytes more and "tS" becomes a word of
  // its own.
  const std::string longest(kMaxEspeakPhonemeWordBytes, 't');
  const std::string more = longest + "tS";
  const std::pair<std::string, std::string> cases[] = {
      {"Say [[" + longest + "]] " + more, "Say [[" + longest + "]] " + more},  // text outside [[...]] stays
      {"[[" + more + " a]]", "[[" + longest + " tS a]]"},
      {"[[" + longest + longest + longest + "x]] and", "[[" + longest + " " + longest + " " + longest + " x]] and"},
      {"[[" + more, "[[" + longest + " tS"},  // unclosed: phonemes to the end of the text
      // Never inside a character.
      {"[[" + std::string(kMaxEspeakPhonemeWordBytes - 1, 't') + "ʃa]]",
       "[[" + std::string(kMaxEspeakPhonemeWordBytes - 1, 't') + " ʃa]]"},
  };
  // With ʃ two bytes long, limit - 1 letters and ʃ come to limit + 1 bytes, so the cut falls
  // before it and leaves a word one byte short.
  for (const auto& [text, split] : cases) EXPECT_EQ(SplitLongPhonemeWords(text), split);
}

}  // namespace
}  // namespace orvtts
