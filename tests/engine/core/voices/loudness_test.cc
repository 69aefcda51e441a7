#include "voices/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "loudness_meter.h"
#include "voices/voice_registry.h"

namespace orvtts {
namespace {

// Sentences the gains were not fitted to, by language: a gain right only for
// the reference set would miss the target on them.
const std::vector<std::pair<const char*, std::vector<std::string>>>& HeldOutSentences() {
  static const std::vector<std::pair<const char*, std::vector<std::string>>> heldOut = {
      {"en-us",
       {"Your appointment is confirmed for Monday at half past three.",
        "If you know the extension of the person you are calling, dial it now."}},
      {"de", {"Ihre Bestellung wird morgen früh geliefert."}},
      {"fr", {"Votre commande sera livrée demain matin."}},
      {"ru", {"Ваш заказ будет доставлен завтра утром."}},
  };
  return heldOut;
}

// Every Flite voice, the HTS voice and eSpeak NG in a few languages of
// different sounds speak the first sentences of the reference set and the
// held-out ones: on average as loud as the target, within 1 LU, and no
// sample at the ends of the range.
TEST(Loudness, EveryVoiceSpeaksAtTheTargetLoudnessWithoutClipping) {
  struct VoiceCase {
    const char* voice;
    const char* language;  // of the sentences
  };
  const VoiceCase cases[] = {
      {"kal", "en-us"}, {"kal16", "en-us"}, {"rms", "en-us"}, {"slt", "en-us"}, {"awb", "en-us"},
      {"slt-hts", "en-us"}, {"en-us", "en-us"}, {"de", "de"}, {"fr", "fr"}, {"ru", "ru"},
  };
  constexpr size_t kReferenceSentences = 4;
  for (const VoiceCase& c : cases) {
    SCOPED_TRACE(c.voice);
    SpeakingVoice voice;
    ASSERT_TRUE(VoiceRegistry::Get().Find(c.voice, "", &voice).ok());
    std::vector<std::string> sentences;
    for (const ReferenceSentences& reference : LoudnessReferences()) {
      if (std::string(reference.language) != c.language) continue;
      ASSERT_GE(reference.sentences.size(), kReferenceSentences);
      sentences.assign(reference.sentences.begin(), reference.sentences.begin() + kReferenceSentences);
    }
    ASSERT_FALSE(sentences.empty());
    for (const auto& [language, heldOut] : HeldOutSentences()) {
      if (std::string(language) == c.language) sentences.insert(sentences.end(), heldOut.begin(), heldOut.end());
    }
    ASSERT_GT(sentences.size(), kReferenceSentences);
    double sum = 0;
    int peak = 0;
    for (const std::string& sentence : sentences) {
      std::vector<int16_t> samples;
      ASSERT_TRUE(voice.backend->Synthesize(sentence, &samples).ok());
      sum += IntegratedLoudness(samples, voice.backend->sampleRate());
      for (int16_t s : samples) peak = std::max(peak, std::abs(int{s}));
    }
    EXPECT_NEAR(sum / sentences.size(), kTargetLoudnessLufs, 1.0);
    EXPECT_LT(peak, 32767);
  }
}

// eSpeak NG's voices, British English among them (which speaks louder than
// the American), at the target on the second set of sentences as well.
TEST(Loudness, EspeakVoicesMeetTheTargetOnTheSecondSet) {
  const std::pair<const char*, const char*> cases[] = {
      {"en-us", "en-us"}, {"en", "en-us"}, {"en-gb-scotland", "en-us"}, {"de", "de"},
      {"fr", "fr"},       {"es", "es"},    {"ru", "ru"},
  };
  for (const auto& [name, language] : cases) {
    SCOPED_TRACE(name);
    SpeakingVoice voice;
    ASSERT_TRUE(VoiceRegistry::Get().Find(name, "", &voice).ok());
    const std::vector<std::string>* sentences = nullptr;
    for (const ReferenceSentences& set : LoudnessSecondSet()) {
      if (std::string(set.language) == language) sentences = &set.sentences;
    }
    ASSERT_NE(sentences, nullptr);
    double sum = 0;
    for (const std::string& sentence : *sentences) {
      std::vector<int16_t> samples;
      ASSERT_TRUE(voice.backend->Synthesize(sentence, &samples).ok());
      sum += IntegratedLoudness(samples, voice.backend->sampleRate());
    }
    EXPECT_NEAR(sum / sentences->size(), kTargetLoudnessLufs, 1.0);
  }
}

// A gain scales every sample alike and holds what it would take beyond the
// 16-bit range at the range's ends, rather than wrapping it around.
TEST(LoudnessGain, ScalesByItsDecibelsAndHoldsSamplesAtTheRangeEnds) {
  const std::vector<int16_t> samples = {0, 1, -1, 1000, -1000, 20000, -20000, 32767, -32768};
  const std::pair<const char*, const char*> voices[] = {{"Flite", "kal16"}, {"Flite", "slt"}, {"Nobody", "unmeasured"}};
  for (const auto& [backend, name] : voices) {
    SCOPED_TRACE(name);
    LoudnessGain gain(backend, name);
    std::vector<int16_t> scaled = samples;
    gain.Apply(scaled.data(), scaled.size());
    for (size_t i = 0; i < samples.size(); ++i) {
      double exact = samples[i] * std::pow(10.0, gain.decibels() / 20);
      EXPECT_NEAR(scaled[i], std::fmax(-32768, std::fmin(32767, exact)), 0.5 + 1e-3) << samples[i];
    }
  }
  EXPECT_EQ(LoudnessGain("Nobody", "unmeasured").decibels(), 0.0);
  EXPECT_GT(LoudnessGain("Flite", "kal16").decibels(), 3.0);  // 20000 then meets the range's end
}

// Every 16-bit sample, under every measured gain, comes out as the gain in
// 1/65536ths times the sample, rounded half up and held at the range's ends:
// the samples files have always had.
TEST(LoudnessGain, GivesTheRoundedFixedPointProductForEverySample) {
  const std::pair<const char*, const char*> voices[] = {
      {"Flite", "kal"},         {"Flite", "kal16"},   {"Flite", "rms"},       {"Flite", "slt"},
      {"Flite", "awb"},         {"HTS", "slt-hts"},   {"eSpeak NG", "en-us"}, {"eSpeak NG", "fr-fr"},
      {"eSpeak NG", "anything"}};
  std::vector<int16_t> every(65536);
  for (size_t i = 0; i < every.size(); ++i) every[i] = static_cast<int16_t>(static_cast<int32_t>(i) - 32768);
  for (const auto& [backend, name] : voices) {
    SCOPED_TRACE(name);
    LoudnessGain gain(backend, name);
    const int64_t factor = std::lround(65536.0 * std::pow(10.0, gain.decibels() / 20.0));
    std::vector<int16_t> scaled = every;
    gain.Apply(scaled.data(), scaled.size());
    for (size_t i = 0; i < every.size(); ++i) {
      int64_t expected = (int64_t{every[i]} * factor + 32768) >> 16;
      expected = expected > 32767 ? 32767 : expected < -32768 ? -32768 : expected;
      ASSERT_EQ(scaled[i], expected) << every[i];
    }
  }
}

}  // namespace
}  // namespace orvtts
