// FliteStyledText: styled runs made into the one text that Flite's English
// analysis reads, and the marks that say, on each token of its utterances,
// how the token's run is said: Flite's own per-token duration stretch (which
// its duration models read), the pitch that moves its F0 targets and the
// clustergen voices' F0 (flite_cg_pitch.h), the explicit phones of a phoneme
// run, and the run's number. Flite's voices and the HTS voice, whose
// analysis is Flite's, both read it.
#ifndef ORVTTS_CORE_VOICES_FLITE_FLITE_STYLED_TEXT_H
#define ORVTTS_CORE_VOICES_FLITE_FLITE_STYLED_TEXT_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <flite/flite.h>
}

#include "status.h"
#include "voices/backend_voice.h"

namespace orvtts {

struct FliteStyledText {
  std::string text;
  // Where each run lies in text; a phoneme run is one run a word, each
  // with its cmulex phones ("t ah0 m ey1 t ow0"), the others none.
  struct Run {
    size_t begin, end;  // bytes of text
    Prosody prosody;
    std::string phones;
  };
  std::vector<Run> runs;
};

// Text runs go through lexicon (the user's, as the voice says it); a
// phoneme run's IPA words become tokens of given phones. Fails, naming the
// phone, on IPA that English has no phone for.
Status MakeFliteStyledText(const std::vector<StyledRun>& runs,
                           const std::function<std::string(const std::string&)>& lexicon, FliteStyledText* styled);

// Marks each token of utterance's Token relation, whose "file_pos" is where
// Flite's token stream stood in styled.text once it had read the token.
// Flite code: call inside the guarded analysis (no objects with destructors).
void MarkStyledTokens(cst_utterance* utterance, const FliteStyledText& styled);

// Makes the utterance's F0 model (initialised for a voice) multiply the F0
// targets of each token by its pitch. Flite code: call guarded.
void MovePitchTargets(cst_utterance* utterance);

// How each segment of the utterance (its tokens marked) is said: as its
// token's run says; a pause at the voice's own rate and pitch, with the
// volume of the words before it (the first pause, of the words after it).
std::vector<Prosody> SegmentProsodies(cst_utterance* utterance, const FliteStyledText& styled);

}  // namespace orvtts

#endif
