// EspeakPhonemes: IPA turned into eSpeak NG's phoneme names (its
// Kirshenbaum-like codes, read between [[ and ]]), as its German, French and
// English tables name them (ʏ "y", ø "Y", œ "W", ɐ "3"); a language whose
// table lacks a sound says its nearest, and eSpeak NG itself moves each
// stress mark to its syllable's vowel.
#ifndef ORVTTS_CORE_ESPEAK_PHONEMES_H
#define ORVTTS_CORE_ESPEAK_PHONEMES_H

#include <string>

namespace orvtts {

// Fills *phonemes ("p2'Zo") and returns true; on an IPA symbol with no eSpeak
// NG name, returns false with that symbol in *unknown.
bool IpaToEspeakPhonemes(const std::string& ipa, std::string* phonemes, std::string* unknown);

}  // namespace orvtts

#endif
