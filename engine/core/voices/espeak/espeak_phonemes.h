// EspeakPhonemes: IPA turned into eSpeak NG's phoneme names (its
// Kirshenbaum-like codes, read between [[ and ]]), as its German, French and
// English tables name them (ʏ "y", ø "Y", œ "W", ɐ "3"); a language whose
// table lacks a sound says its nearest, and eSpeak NG itself moves each
// stress mark to its syllable's vowel.
#ifndef ORVTTS_CORE_ESPEAK_PHONEMES_H
#define ORVTTS_CORE_ESPEAK_PHONEMES_H

#include <cstddef>
#include <string>

namespace orvtts {

// Fills *phonemes ("p2'Zo") and returns true; on an IPA symbol with no eSpeak
// NG name, returns false with that symbol in *unknown.
bool IpaToEspeakPhonemes(const std::string& ipa, std::string* phonemes, std::string* unknown);

// eSpeak NG 1.51 says nothing for a text holding a phoneme word of more than
// about 236 phonemes, and writes past its buffers (a segmentation fault) on
// one of more than about 350: a word, [[...]] up to a blank, of at most this
// many bytes (each phoneme takes one at least) is said.
constexpr size_t kMaxEspeakPhonemeWordBytes = 200;

// Whether phonemes (IpaToEspeakPhonemes' result) may be said as one word.
bool FitsOnePhonemeWord(const std::string& phonemes);

// text, with every word of its phoneme input ([[...]], or to the end of text
// where no ]] closes it) longer than kMaxEspeakPhonemeWordBytes split by
// blanks into words that fit; text itself where none is that long.
std::string SplitLongPhonemeWords(const std::string& text);

}  // namespace orvtts

#endif
