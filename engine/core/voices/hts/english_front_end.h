// EnglishFrontEnd: Flite's US English text analysis (usenglish, cmulex)
// without any voice's sound: text in, one utterance per sentence out, each
// with its Token, Word, Phrase, Syllable, SylStructure and Segment relations
// and its accents and end tones.
#ifndef ORVTTS_CORE_VOICES_HTS_ENGLISH_FRONT_END_H
#define ORVTTS_CORE_VOICES_HTS_ENGLISH_FRONT_END_H

#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <flite/flite.h>
}

#include "status.h"
#include "voices/flite/english_normaliser.h"
#include "voices/flite/flite_styled_text.h"

namespace orvtts {

struct UtteranceDeleter {
  void operator()(cst_utterance* utterance) const { delete_utterance(utterance); }
};
using Utterance = std::unique_ptr<cst_utterance, UtteranceDeleter>;

// Analyses text (UTF-8), sentence by sentence, into *sentences. Callable
// from any thread; Flite's analysis itself runs on one thread at a time,
// since its analysis voice is one for the process. Prompt text reads as
// callers in locale expect (english_normaliser.h).
Status AnalyseEnglish(const std::string& text, std::vector<Utterance>* sentences,
                      EnglishLocale locale = EnglishLocale::UnitedStates);
// The same for styled text, each token marked with its run's way
// (MarkStyledTokens).
Status AnalyseStyledEnglish(const FliteStyledText& styled, std::vector<Utterance>* sentences);

}  // namespace orvtts

#endif
