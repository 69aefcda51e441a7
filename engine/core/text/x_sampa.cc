/*
 * Converts a transcription from left to right, at each position taking the longest table symbol
 * that fits there and appending its IPA. A lower-case letter that starts no symbol is copied as it
 * is; anything else ends the conversion with false. In "t_h" no symbol fits at "t", which is
 * copied, then "_h" gives "ʰ", so the result is "tʰ".
 */
#include "text/x_sampa.h"

#include <cstring>

namespace orvtts {
namespace {

// Both strings are UTF-8 and NUL-terminated. An empty ipa is allowed and drops the symbol, as "-"
// does; an empty xSampa would never be chosen, its length not exceeding 0.
struct Symbol {
  const char* xSampa;
  const char* ipa;
};

// Every symbol but the lower-case letters, which stand for themselves. The
// longest symbol that matches is taken, so "r\`" comes before "r\" and "r".
const Symbol kSymbols[] = {
    {"G\\_<", "ʛ"}, {"J\\_<", "ʄ"}, {"|\\|\\", "ǁ"},
    {"b_<", "ɓ"}, {"d_<", "ɗ"}, {"g_<", "ɠ"}, {"r\\`", "ɻ"}, {"_?\\", "ˤ"},
    {"@\\", "ɘ"}, {"3\\", "ɞ"}, {"?\\", "ʕ"}, {"<\\", "ʢ"}, {">\\", "ʡ"}, {"!\\", "ǃ"}, {"|\\", "ǀ"},
    {"||", "‖"}, {"=\\", "ǂ"}, {"-\\", "‿"}, {":\\", "ˑ"}, {"d`", "ɖ"}, {"h\\", "ɦ"}, {"j\\", "ʝ"},
    {"l`", "ɭ"}, {"l\\", "ɺ"}, {"n`", "ɳ"}, {"p\\", "ɸ"}, {"r`", "ɽ"}, {"r\\", "ɹ"}, {"s`", "ʂ"},
    {"s\\", "ɕ"}, {"t`", "ʈ"}, {"v\\", "ʋ"}, {"x\\", "ɧ"}, {"z`", "ʐ"}, {"z\\", "ʑ"}, {"B\\", "ʙ"},
    {"G\\", "ɢ"}, {"H\\", "ʜ"}, {"I\\", "ᵻ"}, {"J\\", "ɟ"}, {"K\\", "ɮ"}, {"L\\", "ʟ"}, {"M\\", "ɰ"},
    {"N\\", "ɴ"}, {"O\\", "ʘ"}, {"R\\", "ʀ"}, {"U\\", "ᵿ"}, {"X\\", "ħ"},
    {"_\"", "\u0308"}, {"_+", "\u031F"}, {"_-", "\u0320"}, {"_/", "\u030C"}, {"_0", "\u0325"},
    {"_=", "\u0329"}, {"_>", "ʼ"}, {"_\\", "\u0302"}, {"_^", "\u032F"}, {"_}", "\u031A"}, {"_~", "\u0303"},
    {"_A", "\u0318"}, {"_a", "\u033A"}, {"_B", "\u030F"}, {"_c", "\u031C"}, {"_d", "\u032A"}, {"_e", "\u0334"},
    {"_F", "\u0302"}, {"_G", "ˠ"}, {"_H", "\u0301"}, {"_h", "ʰ"}, {"_j", "ʲ"}, {"_k", "\u0330"},
    {"_L", "\u0300"}, {"_l", "ˡ"}, {"_M", "\u0304"}, {"_m", "\u033B"}, {"_N", "\u033C"}, {"_n", "ⁿ"},
    {"_O", "\u0339"}, {"_o", "\u031E"}, {"_q", "\u0319"}, {"_R", "\u030C"}, {"_r", "\u031D"}, {"_T", "\u030B"},
    {"_t", "\u0324"}, {"_v", "\u032C"}, {"_w", "ʷ"}, {"_X", "\u0306"}, {"_x", "\u033D"},
    {"A", "ɑ"}, {"B", "β"}, {"C", "ç"}, {"D", "ð"}, {"E", "ɛ"}, {"F", "ɱ"}, {"G", "ɣ"}, {"H", "ɥ"},
    {"I", "ɪ"}, {"J", "ɲ"}, {"K", "ɬ"}, {"L", "ʎ"}, {"M", "ɯ"}, {"N", "ŋ"}, {"O", "ɔ"}, {"P", "ʋ"},
    {"Q", "ɒ"}, {"R", "ʁ"}, {"S", "ʃ"}, {"T", "θ"}, {"U", "ʊ"}, {"V", "ʌ"}, {"W", "ʍ"}, {"X", "χ"},
    {"Y", "ʏ"}, {"Z", "ʒ"}, {"\"", "ˈ"}, {"%", "ˌ"}, {"'", "ʲ"}, {":", "ː"}, {"@", "ə"}, {"{", "æ"},
    {"}", "ʉ"}, {"1", "ɨ"}, {"2", "ø"}, {"3", "ɜ"}, {"4", "ɾ"}, {"5", "ɫ"}, {"6", "ɐ"}, {"7", "ɤ"},
    {"8", "ɵ"}, {"9", "œ"}, {"&", "ɶ"}, {"?", "ʔ"}, {"^", "ꜛ"}, {"!", "ꜜ"}, {"|", "|"}, {"~", "\u0303"},
    {"=", "\u0329"}, {"`", "˞"}, {".", "."}, {" ", " "}, {"-", ""},
};

}  // namespace

// *ipa is cleared before xSampa is read, so the two must not share storage. On failure *ipa keeps
// what was converted so far; on success *unknown is left untouched.
bool XSampaToIpa(std::string_view xSampa, std::string* ipa, std::string* unknown) {
  ipa->clear();
  size_t at = 0;
  while (at < xSampa.size()) {
    const Symbol* longest = nullptr;
    size_t longestLength = 0;
    for (const Symbol& symbol : kSymbols) {
      const size_t length = std::strlen(symbol.xSampa);
      // Lengths decide, so the table's order does not matter: at "|\|\" the symbols of 1, 2 and 4
      // bytes all fit, and the last gives "ǁ". Near the end substr comes out shorter and cannot
      // equal a longer symbol.
      if (length > longestLength && xSampa.substr(at, length) == symbol.xSampa) {
        longest = &symbol;
        longestLength = length;
      }
    }
    const char c = xSampa[at];
    if (longest == nullptr && c >= 'a' && c <= 'z') {
      *ipa += c;
      ++at;
      continue;
    }
    if (longest == nullptr) {
      // Continuation bytes are taken along so that *unknown holds a whole character, both bytes of
      // "é" for example. It is one character only: an unlisted "_z" is reported as "_".
      size_t end = at + 1;
      while (end < xSampa.size() && (static_cast<unsigned char>(xSampa[end]) & 0xC0) == 0x80) ++end;
      *unknown = std::string(xSampa.substr(at, end - at));
      return false;
    }
    *ipa += longest->ipa;
    at += longestLength;
  }
  return true;
}

}  // namespace orvtts
