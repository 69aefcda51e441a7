// Measuring how loud the voices speak, for the loudness test and the
// loudness benchmark: libebur128's integrated loudness (EBU R128), and the
// sentences the voices are measured on.
#ifndef SBM_TESTS_ENGINE_LOUDNESS_METER_H
#define SBM_TESTS_ENGINE_LOUDNESS_METER_H

#include <cstdint>
#include <string>
#include <vector>

// In LUFS; minus infinity for silence.
double IntegratedLoudness(const std::vector<int16_t>& samples, int sampleRate);

struct ReferenceSentences {
  const char* language;  // what the eSpeak NG voice of that name speaks; "en-us" for every English voice
  std::vector<std::string> sentences;
};

// English first. The test takes a few sentences of each, the benchmark all.
const std::vector<ReferenceSentences>& LoudnessReferences();

// A second set, of other lengths and sounds (numbers, questions, names,
// long lines), that eSpeak NG's gains are checked on as well: a gain right
// on one set only would miss the target on other text.
const std::vector<ReferenceSentences>& LoudnessSecondSet();

#endif
