/*
 * Runs small plain-text lexicons through parsing and preparation, then checks what a voice would
 * be given to say. Entries() parses the text, PrepareLexicon checks and converts the phones, and
 * LexiconRewriteFor combines the prepared entries with LexiconWords for one voice, giving a
 * rewrite whose Apply() changes a text. Most checks compare rewritten strings or error messages,
 * so no sound is made; one goes further and compares the phones the English analysis finds.
 */
#include "voices/user_lexicon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "voices/espeak/espeak_phonemes.h"
#include "voices/hts/english_front_end.h"

namespace orvtts {
namespace {

// A voice that says nothing: only its backend and languages matter here.
class SilentVoice : public BackendVoice {
 public:
  SilentVoice(const char* name, const char* backend, std::vector<std::string> languages)
      : BackendVoice(name, backend, std::move(languages)) {}
  int sampleRate() const override { return 16000; }

 protected:
  // Reports success and leaves the samples untouched, since these tests only read the voice's
  // name, backend and languages.
  Status SynthesizeAtNativeLevel(const std::string&, std::vector<int16_t>*) const override { return Status::Ok(); }
};

// A parse error fails the test but does not stop it, so the caller goes on with whatever was
// parsed. The name "words.txt" is the one the refusal messages below must quote.
std::vector<LexiconEntry> Entries(const std::string& plain) {
  std::vector<LexiconEntry> entries;
  Status status = ParsePlainLexicon(plain, "words.txt", &entries);
  EXPECT_TRUE(status.ok()) << status.message();
  return entries;
}

// The entries differ in what limits them: none for the first two, exact case for the quoted "US",
// one language for the two Peugeot lines. A plain value is a respelling, one between slashes is
// phones.
const char kWords[] =
    "eBay = ee bay\n"
    "Nguyen = /ˈwɪn/\n"
    "\"US\" = /ˌjuːˈɛs/\n"
    "de: Peugeot = /pøˈʒo/\n"
    "fr: Peugeot = peujo\n";

TEST(UserLexicon, EachVoiceSaysTheEntriesOfItsLanguagesItsOwnWay) {
  std::vector<PreparedEntry> prepared;
  ASSERT_TRUE(PrepareLexicon(Entries(kWords), &prepared).ok());
  const WordRewrite words = LexiconWords(prepared);
  const SilentVoice flite("rms", "Flite", {"en-us", "en"});
  const SilentVoice hts("slt-hts", "HTS", {"en-us", "en"});
  const SilentVoice german("de", "eSpeak NG", {"de"});
  const SilentVoice french("fr-fr", "eSpeak NG", {"fr-fr", "fr"});
  const char text[] = "eBay, Nguyen, US, us, Peugeot";
  // Phones reach the English voices as made-up words, here "vuzoba" for Nguyen and "vuzobe" for
  // "US"; the respelled eBay needs none. Lower-case "us" stays, and so does Peugeot, whose entries
  // are for German and French.
  EXPECT_EQ(LexiconRewriteFor(prepared, words, flite).Apply(text), "ee bay, vuzoba, vuzobe, us, Peugeot");
  EXPECT_EQ(LexiconRewriteFor(prepared, words, hts).Apply(text), "ee bay, vuzoba, vuzobe, us, Peugeot");
  // For eSpeak NG the phones are written in place between "[[" and "]]", in its own phoneme
  // letters, so no made-up words are needed.
  EXPECT_EQ(LexiconRewriteFor(prepared, words, german).Apply(text), "ee bay, [['wIn]], [[,ju:'Es]], us, [[pY'Zo]]");
  EXPECT_EQ(LexiconRewriteFor(prepared, words, french).Apply(text), "ee bay, [['wIn]], [[,ju:'Es]], us, peujo");
}

// A region's entry is said by the voices of that region only: the US voices
// speak "en" too, but are no British voice; a voice of "en" alone takes both.
TEST(UserLexicon, ARegionsEntryIsSaidByTheVoicesOfThatRegionOnly) {
  std::vector<PreparedEntry> prepared;
  ASSERT_TRUE(PrepareLexicon(Entries("en-GB: tomato = tom ah to\nen-US: tomato = tom ay to\n"
                                     "en: route = root\nde: route = rute\n"),
                             &prepared)
                  .ok());
  const WordRewrite words = LexiconWords(prepared);
  struct Case {
    SilentVoice voice;
    const char* said;
  };
  // "en-029" lists "en" but neither region, so it keeps "tomato" and still takes the "en" entry
  // for "route". For the voice of "en" alone both tomato entries fit, and the en-GB one, first in
  // the lexicon, is said.
  const Case cases[] = {
      {{"kal16", "Flite", {"en-us", "en"}}, "tom ay to root"},
      {{"slt-hts", "HTS", {"en-us", "en"}}, "tom ay to root"},
      {{"en-us", "eSpeak NG", {"en-us", "en"}}, "tom ay to root"},
      {{"en-gb", "eSpeak NG", {"en-gb", "en"}}, "tom ah to root"},
      {{"en-gb-x-rp", "eSpeak NG", {"en-gb-x-rp", "en-gb", "en"}}, "tom ah to root"},
      {{"en-029", "eSpeak NG", {"en-029", "en"}}, "tomato root"},
      {{"en", "eSpeak NG", {"en"}}, "tom ah to root"},
      {{"de", "eSpeak NG", {"de"}}, "tomato rute"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LexiconRewriteFor(prepared, words, c.voice).Apply("tomato route"), c.said) << c.voice.name();
  }
}

TEST(UserLexicon, EnglishPhonesReachTheAnalysisThroughCmulex) {
  std::vector<PreparedEntry> prepared;
  ASSERT_TRUE(PrepareLexicon(Entries("Nguyen = /ˈwɪn/\nMüller = /ˈmʌlə/\n"), &prepared).ok());
  // Joins the names of the Segment items of the sentences with spaces, pauses included, so that a
  // pronunciation can be compared as one string.
  auto segments = [](const std::string& text) {
    std::vector<Utterance> sentences;
    EXPECT_TRUE(AnalyseEnglish(text, &sentences).ok());
    std::string said;
    for (const Utterance& sentence : sentences) {
      for (const cst_item* s = relation_head(utt_relation(sentence.get(), "Segment")); s != nullptr; s = item_next(s)) {
        said += std::string(said.empty() ? "" : " ") + item_feat_string(s, "name");
      }
    }
    return said;
  };
  // Words that are no entry's, in cmulex or not, are said as before.
  const char others[] = "Blorfingtonia vuzoboba vuzobaba zxqlexa's, the vuzo.";
  // Taken before the entries are added, to be compared with the same text afterwards. Several of
  // these words resemble the made-up ones, which must not change how they are said.
  const std::string before = segments(others);
  // Without this step the analysis would not know the made-up words that the rewrite puts into the
  // text.
  AddToFliteLexicon(prepared);
  const SilentVoice flite("rms", "Flite", {"en-us", "en"});
  // "Müller's" keeps its ending, heard as the "z" after "m ah l ax", and "NGUYEN" matches the
  // entry in another case, giving "w ih n".
  EXPECT_EQ(segments(LexiconRewriteFor(prepared, LexiconWords(prepared), flite).Apply("Ask Müller's or NGUYEN.")),
            "pau ae s k m ah l ax z ao r w ih n pau");
  EXPECT_EQ(segments(others), before);
}

TEST(UserLexicon, RefusesAPhoneTheVoicesLackNamingFileLineAndPhone) {
  struct Case {
    const char* plain;
    const char* message;
  };
  const Case cases[] = {
      {"ok = fine\nMüller = /ˈmʏlɐ/\n",
       "pronunciation lexicon \"words.txt\", line 2: unknown phone \"ʏ\" in /ˈmʏlɐ/ for the English voices"},
      {"en-GB: bath = /bɑːθ/\nen: Bach = /bɑx/\n",
       "pronunciation lexicon \"words.txt\", line 2: unknown phone \"x\" in /bɑx/ for the English voices"},
      {"de: Click = /ʘa/\n",
       "pronunciation lexicon \"words.txt\", line 1: unknown phone \"ʘ\" in /ʘa/ for eSpeak NG's voices"},
  };
  for (const Case& c : cases) {
    std::vector<PreparedEntry> prepared;
    Status status = PrepareLexicon(Entries(c.plain), &prepared);
    EXPECT_EQ(status.code(), ErrorCode::Lexicon) << c.plain;
    EXPECT_EQ(status.message(), std::string(c.message) + "\n");
  }
  std::vector<PreparedEntry> prepared;
  // The phones refused in the first case above pass once the entry is limited to German, as the
  // English voices never say it.
  EXPECT_TRUE(PrepareLexicon(Entries("de: Müller = /ˈmʏlɐ/\n"), &prepared).ok());  // German is eSpeak NG's
}

// eSpeak NG crashed on a phoneme word of about 350 phonemes.
TEST(UserLexicon, RefusesPhonesTooLongForEspeakNamingFileLineAndWord) {
  // One "t" makes one byte of phonemes, so this word fills the limit of 200 exactly and is
  // accepted; the added "ə" makes it 201.
  const std::string longest(kMaxEspeakPhonemeWordBytes, 't');
  std::vector<PreparedEntry> prepared;
  EXPECT_TRUE(PrepareLexicon(Entries("de: Lang = /" + longest + "/\n"), &prepared).ok());
  Status status = PrepareLexicon(Entries("ok = fine\nde: Lang = /" + longest + "ə/\n"), &prepared);
  EXPECT_EQ(status.code(), ErrorCode::Lexicon);
  EXPECT_EQ(status.message(), "pronunciation lexicon \"words.txt\", line 2: the phones of \"Lang\" are too long for "
                              "eSpeak NG's voices (201 bytes of phonemes, at most 200)\n");
}

}  // namespace
}  // namespace orvtts
