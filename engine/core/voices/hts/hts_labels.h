// HTS full-context labels (format HTS_TTS_ENG 1.0, the features of the
// voice's feat.list) for an utterance of Flite's English front end: one line
// per segment, pauses included, without times. Feature for feature they are
// what Festival writes for the same phones, syllables, words and phrases.
#ifndef ORVTTS_CORE_VOICES_HTS_HTS_LABELS_H
#define ORVTTS_CORE_VOICES_HTS_HTS_LABELS_H

#include <string>
#include <vector>

extern "C" {
#include <flite/flite.h>
}

namespace orvtts {

std::vector<std::string> HtsLabels(cst_utterance* utterance);

}  // namespace orvtts

#endif
