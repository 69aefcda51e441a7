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
  Status SynthesizeAtNativeLevel(const std::string&, std::vector<int16_t>*) const override { return Status::Ok(); }
};

std::vector<LexiconEntry> Entries(const std::string& plain) {
  std::vector<LexiconEntry> entries;
  Status status = ParsePlainLexicon(plain, "words.txt", &entries);
  EXPECT_TRUE(status.ok()) << status.message();
  return entries;
}

const char kWords[] =
    "eBay = ee bay\n"
    "Nguyen = /ˈwɪn/\n"
    "\"US\" = /ˌjuːˈɛs/\n"
    "de: Peugeot = /pøˈʒo/\n"
    "fr: Peugeot = peujo\n";

TEST(UserLexicon, EachVoiceSaysTheEntriesOfItsLanguagesItsOwnWay) {
  std::vector<PreparedEntry> prepared;
  ASSERT_TRUE(PrepareLexicon(Entries(kWords), &prepared).ok());
  const SilentVoice flite("rms", "Flite", {"en-us", "en"});
  const SilentVoice hts("slt-hts", "HTS", {"en-us", "en"});
  const SilentVoice german("de", "eSpeak NG", {"de"});
  const SilentVoice french("fr-fr", "eSpeak NG", {"fr-fr", "fr"});
  const char text[] = "eBay, Nguyen, US, us, Peugeot";
  EXPECT_EQ(LexiconRewriteFor(prepared, flite).Apply(text), "ee bay, zxqlexa, zxqlexb, us, Peugeot");
  EXPECT_EQ(LexiconRewriteFor(prepared, hts).Apply(text), "ee bay, zxqlexa, zxqlexb, us, Peugeot");
  EXPECT_EQ(LexiconRewriteFor(prepared, german).Apply(text), "ee bay, [['wIn]], [[,ju:'Es]], us, [[pY'Zo]]");
  EXPECT_EQ(LexiconRewriteFor(prepared, french).Apply(text), "ee bay, [['wIn]], [[,ju:'Es]], us, peujo");
}

TEST(UserLexicon, EnglishPhonesReachTheAnalysisThroughCmulex) {
  std::vector<PreparedEntry> prepared;
  ASSERT_TRUE(PrepareLexicon(Entries("Nguyen = /ˈwɪn/\nMüller = /ˈmʌlə/\n"), &prepared).ok());
  AddToFliteLexicon(prepared);
  const SilentVoice flite("rms", "Flite", {"en-us", "en"});
  std::vector<Utterance> sentences;
  ASSERT_TRUE(AnalyseEnglish(LexiconRewriteFor(prepared, flite).Apply("Ask Müller or NGUYEN."), &sentences).ok());
  ASSERT_EQ(sentences.size(), 1u);
  std::string segments;
  for (const cst_item* s = relation_head(utt_relation(sentences[0].get(), "Segment")); s != nullptr; s = item_next(s)) {
    segments += std::string(segments.empty() ? "" : " ") + item_feat_string(s, "name");
  }
  EXPECT_EQ(segments, "pau ae s k m ah l ax ao r w ih n pau");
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
  EXPECT_TRUE(PrepareLexicon(Entries("de: Müller = /ˈmʏlɐ/\n"), &prepared).ok());  // German is eSpeak NG's
}

// eSpeak NG crashed on a phoneme word of about 350 phonemes.
TEST(UserLexicon, RefusesPhonesTooLongForEspeakNamingFileLineAndWord) {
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
