// How each voice family says a run with a prosody or with phonemes, measured
// on what it speaks: rate as a length ratio, pitch as an F0 ratio, volume in
// dB, and phonemes as the phones said.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "text/word_rewrite.h"
#include "voices/backend_voice.h"
#include "voices/hts/hts_backend.h"
#include "voices/voice_registry.h"

namespace orvtts {
namespace {

const BackendVoice* Voice(const char* name) {
  SpeakingVoice voice;
  Status found = VoiceRegistry::Get().Find(name, "", &voice);
  EXPECT_TRUE(found.ok()) << found.message();
  return found.ok() ? voice.backend : nullptr;
}

StyledRun Said(std::string text, Prosody prosody = {}, RunKind kind = RunKind::Text) {
  return StyledRun{std::move(text), prosody, kind};
}

std::vector<int16_t> Runs(const BackendVoice& voice, const std::vector<StyledRun>& runs) {
  std::vector<int16_t> samples;
  Status status = voice.SynthesizeRuns(runs, &samples);
  EXPECT_TRUE(status.ok()) << status.message();
  return samples;
}

std::vector<int16_t> Styled(const BackendVoice& voice, const std::string& text, Prosody prosody) {
  return Runs(voice, {Said(text, prosody)});
}

// The samples from the first to the last 10 ms that is not near silence:
// the voice's own edge silence does not follow the rate.
std::vector<int16_t> Speech(const std::vector<int16_t>& samples, int sampleRate) {
  const size_t window = sampleRate / 100;
  size_t first = samples.size(), last = 0;
  for (size_t start = 0; start + window <= samples.size(); start += window) {
    double sum = 0;
    for (size_t i = start; i < start + window; ++i) sum += double(samples[i]) * samples[i];
    if (std::sqrt(sum / window) > 300) {
      first = std::min(first, start);
      last = start + window;
    }
  }
  if (first >= last) return {};
  return {samples.begin() + first, samples.begin() + last};
}

double Rms(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += double(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

// The median F0 of the voiced 40 ms frames (normalised autocorrelation
// above 0.7, 60 to 400 Hz).
double MedianF0(const std::vector<int16_t>& samples, int sampleRate) {
  const size_t frame = sampleRate * 4 / 100, hop = sampleRate / 100;
  const size_t shortest = sampleRate / 400, longest = sampleRate / 60;
  std::vector<double> f0;
  for (size_t start = 0; start + frame + longest <= samples.size(); start += hop) {
    double best = 0;
    size_t bestLag = 0;
    for (size_t lag = shortest; lag <= longest; ++lag) {
      double cross = 0, a = 0, b = 0;
      for (size_t i = start; i < start + frame; ++i) {
        cross += double(samples[i]) * samples[i + lag];
        a += double(samples[i]) * samples[i];
        b += double(samples[i + lag]) * samples[i + lag];
      }
      double r = a > 0 && b > 0 ? cross / std::sqrt(a * b) : 0;
      if (r > best) best = r, bestLag = lag;
    }
    if (best > 0.7 && Rms({samples.begin() + start, samples.begin() + start + frame}) > 300) {
      f0.push_back(double(sampleRate) / bestLag);
    }
  }
  if (f0.empty()) return 0;
  std::nth_element(f0.begin(), f0.begin() + f0.size() / 2, f0.end());
  return f0[f0.size() / 2];
}

// One voice of each family and kind: Flite's diphone and clustergen voices,
// the HTS voice, eSpeak NG in two languages.
const char* const kFamilies[] = {"kal", "kal16", "rms", "slt", "awb", "slt-hts", "en-us", "de"};
const char kSentence[] = "Please hold the line while we connect your call to the next agent.";

class StyledRunsOf : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    voice = Voice(GetParam());
    ASSERT_NE(voice, nullptr);
  }
  const BackendVoice* voice = nullptr;
};

INSTANTIATE_TEST_SUITE_P(EachFamily, StyledRunsOf, testing::ValuesIn(kFamilies),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST_P(StyledRunsOf, PlainRunsGiveThePlainTextsSamples) {
  std::vector<int16_t> plain;
  ASSERT_TRUE(voice->Synthesize("Call 101 now, please.", &plain).ok());
  EXPECT_TRUE(Runs(*voice, {Said("Call "), Said("101"), Said(" now, please.")}) == plain);
}

TEST_P(StyledRunsOf, RateDividesTheSpeechLength) {
  const int rate = voice->sampleRate();
  const double plain = Speech(Styled(*voice, kSentence, {}), rate).size();
  for (double asked : {0.5, 0.8, 2.0}) {
    SCOPED_TRACE(asked);
    const double styled = Speech(Styled(*voice, kSentence, {asked, 1.0, 0.0}), rate).size();
    EXPECT_NEAR(plain / styled / asked, 1.0, 0.10);
  }
}

TEST_P(StyledRunsOf, PitchMultipliesTheFundamentalWithinASemitone) {
  const double semitone = std::pow(2.0, 1.0 / 12);
  const int rate = voice->sampleRate();
  const double plain = MedianF0(Styled(*voice, kSentence, {}), rate);
  ASSERT_GT(plain, 60);
  for (double asked : {0.7, 1.5}) {
    SCOPED_TRACE(asked);
    const double ratio = MedianF0(Styled(*voice, kSentence, {1.0, asked, 0.0}), rate) / plain;
    EXPECT_GT(ratio, asked / semitone);
    EXPECT_LT(ratio, asked * semitone);
  }
}

TEST_P(StyledRunsOf, VolumeAddsItsDecibels) {
  const double plain = Rms(Styled(*voice, kSentence, {}));
  for (double asked : {-40.0, -6.0, 10.0}) {
    SCOPED_TRACE(asked);
    const double db = 20 * std::log10(Rms(Styled(*voice, kSentence, {1.0, 1.0, asked})) / plain);
    EXPECT_NEAR(db, asked, 1.0);
  }
  EXPECT_EQ(Rms(Styled(*voice, kSentence, {1.0, 1.0, -std::numeric_limits<double>::infinity()})), 0.0);
}

// Only the styled run changes: its neighbours keep their words, their
// length and their level.
TEST_P(StyledRunsOf, AStyledRunLeavesItsNeighboursAlone) {
  const int rate = voice->sampleRate();
  const std::string before = "Please hold the line while we connect your call. ";
  const double plain = Speech(Runs(*voice, {Said(before + "Thank you.")}), rate).size();
  const double slower = Speech(Runs(*voice, {Said(before), Said("Thank you.", {0.5, 1.0, 0.0})}), rate).size();
  const double alone = Speech(Runs(*voice, {Said("Thank you.")}), rate).size();
  EXPECT_NEAR(slower - plain, alone, 0.25 * alone);
  // A run of one character that ends the text.
  const double five = Speech(Runs(*voice, {Said("Press 5")}), rate).size();
  const double slowerFive = Speech(Runs(*voice, {Said("Press "), Said("5", {0.5, 1.0, 0.0})}), rate).size();
  const double fiveAlone = Speech(Runs(*voice, {Said("5")}), rate).size();
  EXPECT_NEAR(slowerFive - five, fiveAlone, 0.35 * fiveAlone);
  // Softer, the run's own samples only: the same length, the words before
  // as they were, the last words 10 dB down.
  const std::vector<int16_t> loud = Runs(*voice, {Said(before + "Thank you.")});
  const std::vector<int16_t> soft = Runs(*voice, {Said(before), Said("Thank you.", {1.0, 1.0, -10.0})});
  ASSERT_EQ(soft.size(), loud.size());
  const size_t half = loud.size() / 2, tail = loud.size() * 7 / 8;
  int largest = 0;  // the shared loudness rounded otherwise where a volume is applied
  for (size_t i = 0; i < half; ++i) largest = std::max(largest, std::abs(loud[i] - soft[i]));
  EXPECT_LE(largest, 1);
  const double db = 20 * std::log10(Rms({soft.begin() + tail, soft.end()}) / Rms({loud.begin() + tail, loud.end()}));
  EXPECT_NEAR(db, -10.0, 1.0);
}

// The English voices read through cmulex, whose phones for "tomato" the
// IPA gives exactly; eSpeak NG's own are not IPA's, so there the phones are
// said in about the word's time, not spelt out or dropped.
TEST_P(StyledRunsOf, PhonemesAreSaidAsThosePhones) {
  const std::string tomato = "t\xC9\x99\xCB\x88me\xC9\xAA\xCB\x8Cto\xCA\x8A";
  std::vector<int16_t> written;
  ASSERT_TRUE(voice->Synthesize("Say tomato now.", &written).ok());
  const std::vector<int16_t> phonemes = Runs(*voice, {Said("Say "), Said(tomato, {}, RunKind::Phonemes), Said(" now.")});
  if (voice->backend() == "eSpeak NG") {
    std::vector<int16_t> without;
    ASSERT_TRUE(voice->Synthesize("Say now.", &without).ok());
    const double word = double(written.size()) - without.size();
    EXPECT_NEAR(double(phonemes.size()) - without.size(), word, 0.3 * word);
  } else {
    EXPECT_TRUE(phonemes == written);
  }
  std::vector<int16_t> samples;
  Status unknown = voice->SynthesizeRuns({Said("Say "), Said("\xCA\x98", {}, RunKind::Phonemes)}, &samples);
  EXPECT_FALSE(unknown.ok());
  EXPECT_NE(unknown.message().find("\xCA\x98"), std::string::npos) << unknown.message();
}

// The voices that speak in any thread say styled runs in several at once
// with one thread's bytes: the hooks keep nothing but the utterance's own.
TEST_P(StyledRunsOf, SeveralThreadsSayWhatOneThreadSays) {
  if (!voice->SpeaksInAnyThread()) GTEST_SKIP() << "speaks in the engine caller's thread only";
  const std::vector<StyledRun> runs = {Said("Please hold "), Said("the line", {0.7, 1.3, -6.0}),
                                       Said(" while we connect your call.", {1.4, 0.8, 3.0})};
  const std::vector<int16_t> alone = Runs(*voice, runs);
  std::vector<std::vector<int16_t>> spoken(4);
  std::vector<std::thread> threads;
  for (std::vector<int16_t>& samples : spoken) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2; ++i) {
        samples.clear();
        EXPECT_TRUE(voice->Prepare().ok());
        EXPECT_TRUE(voice->SynthesizeRuns(runs, &samples).ok());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<int16_t>& samples : spoken) EXPECT_TRUE(samples == alone);
}

// The user's lexicon rewrites what a user wrote, not the words the engine
// generated nor phonemes; a voice of its own, so that no other test hears the
// lexicon.
TEST(StyledRuns, TheLexiconAppliesToTextRunsOnly) {
  std::unique_ptr<BackendVoice> voice = MakeHtsVoice(DefaultHtsVoicePath());
  auto lexicon = std::make_shared<WordRewrite>();
  lexicon->Add("zed", false, "zee");
  voice->UseLexicon(lexicon, false);
  std::vector<int16_t> expected;
  ASSERT_TRUE(MakeHtsVoice(DefaultHtsVoicePath())->Synthesize("Say zee, zed now.", &expected).ok());
  EXPECT_TRUE(Runs(*voice, {Said("Say zed,"), Said(" zed", {}, RunKind::Words), Said(" now.")}) == expected);
}

// eSpeak NG keeps what embedded commands set, and a caller's own "[[" would
// open its phoneme input: after styled text, plain text is said with its own
// bytes, and brackets stay text.
TEST(StyledRuns, EspeakSaysPlainTextAsBeforeAfterStyledText) {
  for (const char* name : {"en-us", "de"}) {
    SCOPED_TRACE(name);
    const BackendVoice* voice = Voice(name);
    ASSERT_NE(voice, nullptr);
    std::vector<int16_t> plain;
    ASSERT_TRUE(voice->Synthesize(kSentence, &plain).ok());
    Runs(*voice, {Said("Hello "), Said("there [[h@l'oU]]", {0.6, 1.3, -4.0}),
                  Said("tomato", {}, RunKind::Phonemes), Said(" again", {1.8, 0.8, 2.0})});
    std::vector<int16_t> after;
    ASSERT_TRUE(voice->Synthesize(kSentence, &after).ok());
    EXPECT_TRUE(after == plain);
    // As phoneme input, "[[two]]" would be a third shorter.
    std::vector<int16_t> brackets;
    ASSERT_TRUE(voice->Synthesize("one [[two]] three", &brackets).ok());
    const double styled = Runs(*voice, {Said("one [[two]] three", {1.0, 1.0, 0.5})}).size();
    EXPECT_NEAR(styled / brackets.size(), 1.0, 0.05);
  }
}

}  // namespace
}  // namespace orvtts
