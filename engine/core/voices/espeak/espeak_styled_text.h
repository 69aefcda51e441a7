// EspeakStyledText: styled runs made into text of the engine's own that
// eSpeak NG says as one utterance: each run's rate and pitch as eSpeak NG's
// embedded commands (a control character, a value, a letter;
// the text a caller gives holds no control characters, so none of them is a
// caller's), a phoneme run as its phoneme input [[...]], and a caller's own
// "[[" kept from opening phoneme input. eSpeak NG's markup mode is never
// used.
#ifndef ORVTTS_CORE_VOICES_ESPEAK_ESPEAK_STYLED_TEXT_H
#define ORVTTS_CORE_VOICES_ESPEAK_ESPEAK_STYLED_TEXT_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "status.h"
#include "voices/backend_voice.h"

namespace orvtts {

struct EspeakStyledText {
  std::string text;
  // Where each run starts in text, in characters (as eSpeak NG counts the
  // text positions of its events, from 0 here), and its volume, which the
  // engine applies to the run's samples.
  struct Run {
    size_t start;
    double volumeDb;
  };
  std::vector<Run> runs;
};

// Text runs go through lexicon (the user's as the voice says it, then the
// voice's own rewrite); fails, naming the symbol, on IPA that eSpeak NG
// has no phoneme for. Said with espeakPHONEMES.
Status MakeEspeakStyledText(const std::vector<StyledRun>& runs,
                            const std::function<std::string(const std::string&)>& lexicon, EspeakStyledText* styled);

// The volume of the run whose text holds character position (from 0).
double EspeakVolumeAt(const EspeakStyledText& styled, size_t position);

// The embedded speed (words a minute), base pitch (0 to 99) and pitch range
// (0 to 100, 50 by default) that come nearest a rate and a pitch, from
// eSpeak NG 1.51's measured response; beyond what eSpeak NG can say (rates
// of 0.49 to 3.8, pitches of 0.63 to 1.75), its slowest, fastest, lowest or
// highest.
int EspeakSpeedFor(double rate);
int EspeakPitchFor(double pitch);
int EspeakRangeFor(double pitch);

}  // namespace orvtts

#endif
