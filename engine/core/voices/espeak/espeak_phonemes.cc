/*
 * Turns IPA into the phoneme names eSpeak NG reads, and breaks phoneme input into words short
 * enough for it to say. IpaToEspeakPhonemes walks its input once from left to right, takes the
 * first table row that matches at each place and gives up at the first symbol without one.
 * SplitLongPhonemeWords works on finished text instead and changes just what stands inside [[ and
 * ]]. Both measure in bytes of UTF-8, and nothing is kept between calls.
 */
#include "voices/espeak/espeak_phonemes.h"

#include <algorithm>
#include <cstring>

namespace orvtts {
namespace {

struct IpaPhoneme {
  const char* ipa;
  const char* name;
};

// Longer symbols first where one begins another (nasal vowels, affricates).
const IpaPhoneme kIpaPhonemes[] = {
    {"ɑ̃", "A~"}, {"ɛ̃", "E~"}, {"ɔ̃", "O~"}, {"œ̃", "W~"}, {"t͡ʃ", "tS"}, {"d͡ʒ", "dZ"}, {"t͡s", "ts"},
    {"p͡f", "pf"}, {"tʃ", "tS"}, {"dʒ", "dZ"}, {"ʧ", "tS"}, {"ʤ", "dZ"},  {"ʦ", "ts"},
    {"i", "i"},   {"ɪ", "I"},   {"e", "e"},   {"ɛ", "E"},   {"æ", "a"},   {"a", "a"},   {"ɑ", "A"},
    {"ɒ", "0"},   {"ɔ", "O"},   {"o", "o"},   {"ʊ", "U"},   {"u", "u"},   {"ʌ", "V"},   {"ə", "@"},
    {"ɐ", "3"},   {"ɜ", "3"},   {"ɚ", "3"},   {"ɝ", "3:"},  {"y", "y"},   {"ʏ", "y"},   {"ø", "Y"},   {"œ", "W"},   {"ᵻ", "I"},   {"ʍ", "w"},   {"ɨ", "i\""},
    {"ɯ", "u\""}, {"p", "p"},   {"b", "b"},   {"t", "t"},   {"d", "d"},   {"k", "k"},   {"ɡ", "g"},
    {"g", "g"},   {"q", "q"},   {"ʔ", "?"},   {"f", "f"},   {"v", "v"},   {"θ", "T"},   {"ð", "D"},
    {"s", "s"},   {"z", "z"},   {"ʃ", "S"},   {"ʒ", "Z"},   {"ç", "C"},   {"x", "x"},   {"ɣ", "Q"},
    {"χ", "X"},   {"ʁ", "R"},   {"ʀ", "R"},   {"h", "h"},   {"β", "B"},   {"m", "m"},   {"n", "n"},
    {"ɲ", "n^"},  {"ŋ", "N"},   {"l", "l"},   {"ʎ", "l^"},  {"ɫ", "l"},   {"r", "r"},   {"ɾ", "*"},
    {"ɹ", "r"},   {"j", "j"},   {"w", "w"},   {"ɥ", "j"},   {"ʋ", "v"},
    {"ː", ":"},   {"ˈ", "'"},   {"ˌ", ","},   {"'", "'"},
};

// Syllable breaks, blanks, the tie bar and the non-syllabic mark carry
// nothing eSpeak NG reads.
const char* const kIgnored[] = {".", " ", "\u0361", "\u032F"};

// Goes by the lead byte alone, so a cut-off character can claim more bytes than are left;
// AppendSplit clamps the result to its end, and substr does so by itself.
size_t Utf8Length(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The phonemes text[start, end) with a blank before each character that
// would take a word past kMaxEspeakPhonemeWordBytes bytes.
void AppendSplit(const std::string& text, size_t start, size_t end, std::string* out) {
  size_t word = 0;
  for (size_t at = start; at < end;) {
    const size_t length = std::min(Utf8Length(static_cast<unsigned char>(text[at])), end - at);
    if (IsBlank(text[at])) {
      word = 0;
    } else {
      // The blank goes in before a whole character: at 199 bytes a two-byte one would make 201, so
      // it starts the next word, whose count is then 2.
      if (word + length > kMaxEspeakPhonemeWordBytes) {
        *out += ' ';
        word = 0;
      }
      word += length;
    }
    out->append(text, at, length);
    at += length;
  }
}

}  // namespace

bool IpaToEspeakPhonemes(const std::string& ipa, std::string* phonemes, std::string* unknown) {
  phonemes->clear();
  size_t at = 0;
  while (at < ipa.size()) {
    const char* name = nullptr;
    size_t length = 0;
    for (const char* ignored : kIgnored) {
      if (ipa[at] == ignored[0] && ipa.compare(at, std::strlen(ignored), ignored) == 0) {
        // An empty name, unlike a null one, counts as found: the symbol is stepped over and the
        // table is not searched.
        name = "";
        length = std::strlen(ignored);
        break;
      }
    }
    for (const IpaPhoneme& phoneme : kIpaPhonemes) {
      if (name != nullptr) break;
      // The first byte first: most of the table differs there.
      if (ipa[at] == phoneme.ipa[0] && ipa.compare(at, std::strlen(phoneme.ipa), phoneme.ipa) == 0) {
        name = phoneme.name;
        length = std::strlen(phoneme.ipa);
      }
    }
    if (name == nullptr) {
      *unknown = ipa.substr(at, Utf8Length(static_cast<unsigned char>(ipa[at])));
      return false;
    }
    *phonemes += name;
    at += length;
  }
  // Empty input, or ignored symbols alone such as ".", gets here with nothing to say; the whole
  // input is then reported as unknown.
  if (phonemes->empty()) {
    *unknown = ipa;
    return false;
  }
  return true;
}

bool FitsOnePhonemeWord(const std::string& phonemes) { return phonemes.size() <= kMaxEspeakPhonemeWordBytes; }

std::string SplitLongPhonemeWords(const std::string& text) {
  std::string split;
  size_t copied = 0;
  for (size_t open = text.find("[["); open != std::string::npos; open = text.find("[[", copied)) {
    size_t close = text.find("]]", open + 2);
    if (close == std::string::npos) close = text.size();
    split.append(text, copied, open + 2 - copied);
    AppendSplit(text, open + 2, close, &split);
    // The ]] itself is copied by the next append, and the search goes on from it. Without a ]]
    // this is the end of text, which ends the loop.
    copied = close;
  }
  // close is at least open + 2, so 0 here means that no [[ was found.
  if (copied == 0) return text;
  split.append(text, copied, std::string::npos);
  return split;
}

}  // namespace orvtts
