#include "voices/hts/hts_vocoder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "voices/hts/english_front_end.h"
#include "voices/hts/hts_backend.h"
#include "voices/hts/hts_labels.h"

// libHTSEngine's own vocoder over any parameter streams; exported by the
// library, declared only in its private header.
extern "C" {
void HTS_GStreamSet_initialize(HTS_GStreamSet* gss);
HTS_Boolean HTS_GStreamSet_create(HTS_GStreamSet* gss, HTS_PStreamSet* pss, size_t stage, HTS_Boolean use_log_gain,
                                  size_t sampling_rate, size_t fperiod, double alpha, double beta, HTS_Boolean* stop,
                                  double volume, HTS_Audio* audio);
void HTS_GStreamSet_clear(HTS_GStreamSet* gss);
}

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

std::vector<std::string> LongSentence() {
  return LabelsOfOneSentence(
      "Thank you for calling the customer service line; all of our agents are busy helping other callers, so "
      "please stay on the line and someone will be with you shortly.");
}

std::vector<VocoderPath> EveryPath() {
  std::vector<VocoderPath> paths = {VocoderPath::kPlain};
  if (Avx2Available()) paths.push_back(VocoderPath::kAvx2);
  return paths;
}

const char* PathName(VocoderPath path) { return path == VocoderPath::kAvx2 ? "AVX2" : "plain"; }

// Bit for bit: a negative zero is not a zero.
void ExpectSameDoubles(const std::vector<double>& ours, const std::vector<double>& theirs) {
  ASSERT_EQ(ours.size(), theirs.size());
  ASSERT_GT(ours.size(), 0u);
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    if (std::bit_cast<uint64_t>(ours[i]) != std::bit_cast<uint64_t>(theirs[i]) && differing++ == 0) first = i;
  }
  EXPECT_EQ(differing, 0u) << "first at sample " << first << " of " << ours.size() << ": " << ours[first] << " against "
                           << theirs[first];
}

// The voice loaded into an hts_engine of the test's own.
class HtsVocoder : public ::testing::Test {
 protected:
  void SetUp() override {
    HTS_Engine_initialize(&engine_);
    char* voices[] = {const_cast<char*>(DefaultHtsVoicePath())};
    ASSERT_TRUE(HTS_Engine_load(&engine_, voices, 1));
    ASSERT_TRUE(HtsVocoderSpeaks(engine_));
  }
  void TearDown() override { HTS_Engine_clear(&engine_); }

  // Generates the sentence's parameters into *parameters and leaves them in
  // the engine.
  void Generate(std::vector<std::string> labels, HtsVocoderInput* parameters) {
    std::vector<char*> lines;
    for (std::string& label : labels) lines.push_back(label.data());
    ASSERT_TRUE(HTS_Engine_generate_state_sequence_from_strings(&engine_, lines.data(), lines.size()));
    ASSERT_TRUE(HTS_Engine_generate_parameter_sequence(&engine_));
    *parameters = GeneratedParameters(engine_);
  }

  // The sentence's parameters and hts_engine's own samples of them.
  void GenerateWithTheirSamples(const std::vector<std::string>& labels, HtsVocoderInput* parameters,
                                std::vector<double>* theirs) {
    ASSERT_NO_FATAL_FAILURE(Generate(labels, parameters));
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
  double beta;  // hts_engine's postfilter; the voice speaks without one
};

// Statements short and long, questions (the final rise), a word spelled
// out, a sentence of pauses only (noise through the filter, no pulse), and
// hts_engine's postfilter on a sentence.
TEST_F(HtsVocoder, GivesHtsEnginesDoublesOnEveryPath) {
  const VocoderCase cases[] = {
      {"short", LabelsOfOneSentence("Hello."), 0.0},
      {"long", LongSentence(), 0.0},
      {"question", LabelsOfOneSentence("Is it open?"), 0.0},
      {"question word", LabelsOfOneSentence("Where is the station?"), 0.0},
      {"spelled", LabelsOfOneSentence("XKCD."), 0.0},
      {"silence", SilenceLabels(), 0.0},
      {"postfilter", LabelsOfOneSentence("Good morning, and welcome."), 0.4},
  };
  for (const VocoderCase& sentence : cases) {
    HTS_Engine_set_beta(&engine_, sentence.beta);
    HtsVocoderInput parameters;
    std::vector<double> theirs;
    ASSERT_NO_FATAL_FAILURE(GenerateWithTheirSamples(sentence.labels, &parameters, &theirs));
    for (VocoderPath path : EveryPath()) {
      SCOPED_TRACE(std::string(sentence.name) + ", " + PathName(path));
      std::vector<double> ours;
      HtsVocode(parameters, path, &ours);
      ExpectSameDoubles(ours, theirs);
    }
  }
}

// Side by side, each sentence still gets exactly its own samples, whichever
// of the two is longer.
TEST_F(HtsVocoder, TwoSentencesSideBySideGiveEachItsOwnDoubles) {
  HtsVocoderInput shortParameters, longParameters, silenceParameters;
  std::vector<double> shortSamples, longSamples, silenceSamples;
  ASSERT_NO_FATAL_FAILURE(
      GenerateWithTheirSamples(LabelsOfOneSentence("Is it open?"), &shortParameters, &shortSamples));
  ASSERT_NO_FATAL_FAILURE(GenerateWithTheirSamples(LongSentence(), &longParameters, &longSamples));
  ASSERT_NO_FATAL_FAILURE(GenerateWithTheirSamples(SilenceLabels(), &silenceParameters, &silenceSamples));
  struct Pair {
    const char* name;
    const HtsVocoderInput& first;
    const std::vector<double>& firstSamples;
    const HtsVocoderInput& second;
    const std::vector<double>& secondSamples;
  };
  const Pair pairs[] = {
      {"short, long", shortParameters, shortSamples, longParameters, longSamples},
      {"long, short", longParameters, longSamples, shortParameters, shortSamples},
      {"silence, short", silenceParameters, silenceSamples, shortParameters, shortSamples},
  };
  for (const Pair& pair : pairs) {
    for (VocoderPath path : EveryPath()) {
      SCOPED_TRACE(std::string(pair.name) + ", " + PathName(path));
      std::vector<double> first, second;
      HtsVocodeTwo(pair.first, pair.second, path, &first, &second);
      ExpectSameDoubles(first, pair.firstSamples);
      ExpectSameDoubles(second, pair.secondSamples);
    }
  }
}

// A windowed-sinc low-pass filter of taps taps (odd) and the cut-off as a
// fraction of the sampling rate.
std::vector<double> LowPass(size_t taps, double cutoff) {
  std::vector<double> filter(taps);
  const double center = (taps - 1) / 2.0;
  for (size_t i = 0; i < taps; ++i) {
    double t = i - center;
    double sinc = t == 0 ? 2 * cutoff : std::sin(2 * M_PI * cutoff * t) / (M_PI * t);
    filter[i] = sinc * (0.54 - 0.46 * std::cos(2 * M_PI * i / (taps - 1)));
  }
  return filter;
}

// A voice with a low-pass filter stream (slt has none): the sentence's own
// streams and a third that changes its filter from frame to frame, through
// hts_engine's vocoder and ours.
TEST_F(HtsVocoder, GivesHtsEnginesDoublesWithALowPassFilterStream) {
  HtsVocoderInput parameters;
  ASSERT_NO_FATAL_FAILURE(Generate(LabelsOfOneSentence("Is it the seventh of September?"), &parameters));
  const size_t taps = 31;
  std::vector<double> narrow = LowPass(taps, 0.1), wide = LowPass(taps, 0.3);
  std::vector<double*> rows;
  for (size_t frame = 0; frame < engine_.pss.total_frame; ++frame) {
    rows.push_back(frame % 3 == 0 ? narrow.data() : wide.data());
  }
  HTS_PStream streams[3] = {engine_.pss.pstream[0], engine_.pss.pstream[1], HTS_PStream{}};
  streams[2].vector_length = taps;
  streams[2].length = rows.size();
  streams[2].par = rows.data();
  HTS_PStreamSet withLowPass = {streams, 3, engine_.pss.total_frame};

  HTS_GStreamSet generated;
  HTS_GStreamSet_initialize(&generated);
  HTS_Boolean stop = FALSE;
  const HTS_Condition& condition = engine_.condition;
  ASSERT_TRUE(HTS_GStreamSet_create(&generated, &withLowPass, condition.stage, condition.use_log_gain,
                                    condition.sampling_frequency, condition.fperiod, condition.alpha, condition.beta,
                                    &stop, condition.volume, nullptr));
  std::vector<double> theirs(generated.gspeech, generated.gspeech + generated.total_nsample);
  HTS_GStreamSet_clear(&generated);
  HtsVocoderInput input = HtsParameters(withLowPass, condition);
  HTS_Engine_refresh(&engine_);
  ASSERT_EQ(input.lowPassLength, taps);
  for (VocoderPath path : EveryPath()) {
    SCOPED_TRACE(PathName(path));
    std::vector<double> ours;
    HtsVocode(input, path, &ours);
    ExpectSameDoubles(ours, theirs);
  }
}

}  // namespace
}  // namespace orvtts
