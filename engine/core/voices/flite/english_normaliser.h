// EnglishNormaliser: how the English voices read what a prompt writer types
// beyond plain words (amounts, dates, codes, telephone numbers, addresses,
// abbreviations). Flite asks a voice's tokentowords_func for the words of
// each token; ours tags the token with its neighbours as one of the semiotic
// classes below, lets that class's verbaliser say it, and hands whatever no
// class recognises to Flite's own us_tokentowords, so that text with nothing
// to normalise reads exactly as Flite reads it.
#ifndef ORVTTS_CORE_VOICES_FLITE_ENGLISH_NORMALISER_H
#define ORVTTS_CORE_VOICES_FLITE_ENGLISH_NORMALISER_H

extern "C" {
#include <flite/flite.h>
}

namespace orvtts {

// Where a reading depends on the locale: the order of day and month in
// 05/11/2027, and the name of the # key (pound, hash).
enum class EnglishLocale { UnitedStates, Britain };

// Makes voice (a Flite voice with usenglish and cmulex) read tokens through
// the normaliser, in locale unless an utterance says otherwise
// (ReadInLocale). Call before the voice is shared between threads.
void UseEnglishNormaliser(cst_voice* voice, EnglishLocale locale);

// The class that the tagger gives token (an item of an utterance's Token
// relation, the utterance made for a voice of ours) in its context: "MONEY",
// "DATE", ...; "PLAIN" where Flite's own reading stands.
const char* SemioticClassOf(cst_item* token);

// Makes one utterance read in locale, whatever its voice's locale.
void ReadInLocale(cst_utterance* utterance, EnglishLocale locale);

}  // namespace orvtts

#endif
