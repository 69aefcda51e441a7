#include "voices/hts/hts_vocoder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "voices/hts/english_front_end.h"
#include "voices/hts/hts_backend.h"
#include "voices/hts/hts_labels.h"

namespace orvtts {
namespace {

std::vector<std::string> LabelsOfOneSentence(const std::string& text) {
  std::vector<Utterance> sentences;
  Status status = AnalyseEnglish(text, &sentences);
  EXPECT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(sentences.size(), 1u) << text;
  return sentences.empty() ? std::vector<std::string>{} : HtsLabels(sentences[0].get());
}

// The labels of a sentence of pauses only: those that open and close "Hello."
std::vector<std::string> SilenceLabels() {
  std::vector<std::string> hello = LabelsOfOneSentence("Hello.");
  return {hello.front(), hello.back()};
}

// The voice loaded into an hts_engine of the test's own.
class HtsEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    HTS_Engine_initialize(&engine_);
    char* voices[] = {const_cast<char*>(DefaultHtsVoicePath())};
    ASSERT_TRUE(HTS_Engine_load(&engine_, voices, 1));
    ASSERT_TRUE(HtsVocoderSpeaks(engine_));
  }
  void TearDown() override { HTS_Engine_clear(&engine_); }

  // Generates the sentence's parameters; *ours gets our vocoder's samples
  // on path, *theirs hts_engine's own on the same parameters.
  void Vocode(std::vector<std::string> labels, VocoderPath path, std::vector<double>* ours,
              std::vector<double>* theirs) {
    std::vector<char*> lines;
    for (std::string& label : labels) lines.push_back(label.data());
    ASSERT_TRUE(HTS_Engine_generate_state_sequence_from_strings(&engine_, lines.data(), lines.size()));
    ASSERT_TRUE(HTS_Engine_generate_parameter_sequence(&engine_));
    std::vector<double> logF0;
    HtsVocode(GeneratedParameters(engine_, &logF0), path, ours);
    ASSERT_TRUE(HTS_Engine_generate_sample_sequence(&engine_));
    theirs->clear();
    for (size_t i = 0; i < HTS_Engine_get_nsamples(&engine_); ++i) {
      theirs->push_back(HTS_Engine_get_generated_speech(&engine_, i));
    }
    HTS_Engine_refresh(&engine_);
  }

  HTS_Engine engine_;
};

struct VocoderCase {
  const char* name;
  std::vector<std::string> labels;
};

// Bit for bit (a negative zero is not a zero), sample for sample, on every
// path this processor runs: statements short and long, questions (the final
// rise), a word spelled out, and a sentence of pauses only (noise through the
// filter, no pulse).
TEST_F(HtsEngine, OurVocoderGivesHtsEnginesDoublesOnEveryPath) {
  const VocoderCase cases[] = {
      {"short", LabelsOfOneSentence("Hello.")},
      {"long", LabelsOfOneSentence("Thank you for calling the customer service line; all of our agents are "
                                   "busy helping other callers, so please stay on the line and someone will "
                                   "be with you shortly.")},
      {"question", LabelsOfOneSentence("Is it open?")},
      {"question word", LabelsOfOneSentence("Where is the station?")},
      {"spelled", LabelsOfOneSentence("XKCD.")},
      {"silence", SilenceLabels()},
  };
  std::vector<VocoderPath> paths = {VocoderPath::kPlain};
  if (Avx2Available()) paths.push_back(VocoderPath::kAvx2);
  for (const VocoderCase& sentence : cases) {
    for (VocoderPath path : paths) {
      SCOPED_TRACE(std::string(sentence.name) + (path == VocoderPath::kAvx2 ? ", AVX2" : ", plain"));
      std::vector<double> ours, theirs;
      Vocode(sentence.labels, path, &ours, &theirs);
      ASSERT_EQ(ours.size(), theirs.size());
      ASSERT_GT(ours.size(), 0u);
      size_t differing = 0, first = ours.size();
      for (size_t i = 0; i < ours.size(); ++i) {
        if (std::bit_cast<uint64_t>(ours[i]) != std::bit_cast<uint64_t>(theirs[i])) {
          if (differing++ == 0) first = i;
        }
      }
      EXPECT_EQ(differing, 0u) << "first at sample " << first << " of " << ours.size() << ": " << ours[first]
                               << " against " << theirs[first];
    }
  }
}

}  // namespace
}  // namespace orvtts
