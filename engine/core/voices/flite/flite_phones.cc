/*
 * IPA is read left to right, and at each position the code tries a stress mark, then the ignored
 * marks, then the phone table, where the first match wins. A stress mark is only remembered, and
 * the next vowel uses it up. So "əˈbeɪ" becomes ax0, b, ey1: the stress passes over the consonant,
 * and "eɪ" is matched before the shorter "e".
 */
#include "voices/flite/flite_phones.h"

#include <cstring>

namespace orvtts {
namespace {

// One row of the table: an IPA symbol in UTF-8 and the cmulex phone it becomes. The vowel flag
// decides whether a stress digit is appended.
struct IpaPhone {
  const char* ipa;
  const char* phone;     // cmulex's name, without stress
  const char* stressed;  // for a vowel whose stressed form cmulex names otherwise (ə: ah1)
  bool vowel;
};

// Longer symbols first where one begins another (diphthongs, affricates, r-coloured vowels).
const IpaPhone kIpaPhones[] = {
    {"t͡ʃ", "ch", nullptr, false}, {"d͡ʒ", "jh", nullptr, false}, {"tʃ", "ch", nullptr, false},
    {"dʒ", "jh", nullptr, false},  {"ʧ", "ch", nullptr, false},   {"ʤ", "jh", nullptr, false},
    {"eɪ", "ey", nullptr, true},   {"aɪ", "ay", nullptr, true},   {"ɔɪ", "oy", nullptr, true},
    {"aʊ", "aw", nullptr, true},   {"oʊ", "ow", nullptr, true},   {"əʊ", "ow", nullptr, true},
    {"ɪə", "ih", nullptr, true},   {"ɛə", "eh", nullptr, true},   {"eə", "eh", nullptr, true},
    {"ʊə", "uh", nullptr, true},   {"ɜr", "er", nullptr, true},   {"ər", "er", nullptr, true},
    {"ɝ", "er", nullptr, true},    {"ɚ", "er", nullptr, true},    {"ɜ", "er", nullptr, true},
    {"i", "iy", nullptr, true},    {"ɪ", "ih", nullptr, true},    {"ᵻ", "ih", nullptr, true},
    {"e", "ey", nullptr, true},    {"ɛ", "eh", nullptr, true},    {"æ", "ae", nullptr, true},
    {"a", "ae", nullptr, true},    {"ɑ", "aa", nullptr, true},    {"ɒ", "aa", nullptr, true},
    {"ɔ", "ao", nullptr, true},    {"o", "ow", nullptr, true},    {"ʊ", "uh", nullptr, true},
    {"u", "uw", nullptr, true},    {"ʌ", "ah", nullptr, true},    {"ɐ", "ah", nullptr, true},
    {"ə", "ax", "ah", true},       {"p", "p", nullptr, false},    {"b", "b", nullptr, false},
    {"t", "t", nullptr, false},    {"d", "d", nullptr, false},    {"ɾ", "t", nullptr, false},
    {"k", "k", nullptr, false},    {"ɡ", "g", nullptr, false},    {"g", "g", nullptr, false},
    {"f", "f", nullptr, false},    {"v", "v", nullptr, false},    {"θ", "th", nullptr, false},
    {"ð", "dh", nullptr, false},   {"s", "s", nullptr, false},    {"z", "z", nullptr, false},
    {"ʃ", "sh", nullptr, false},   {"ʒ", "zh", nullptr, false},   {"h", "hh", nullptr, false},
    {"m", "m", nullptr, false},    {"n", "n", nullptr, false},    {"ŋ", "ng", nullptr, false},
    {"l", "l", nullptr, false},    {"ɫ", "l", nullptr, false},    {"r", "r", nullptr, false},
    {"ɹ", "r", nullptr, false},    {"j", "y", nullptr, false},    {"w", "w", nullptr, false},
    {"ʍ", "w", nullptr, false},
};

// Marks that carry nothing cmulex keeps: length, syllable breaks, blanks,
// the tie bar, the syllabic and non-syllabic marks and aspiration.
const char* const kIgnored[] = {"ː", "ˑ", ".", " ", "\u0361", "\u032F", "\u0329", "\u02B0"};

// The first byte first: most of the table differs there, and long phones
// are read against the whole table, symbol by symbol.
bool StartsWith(const std::string& text, size_t at, const char* prefix) {
  // Needs at < text.size(), which the loop in IpaToFlitePhones ensures.
  return text[at] == prefix[0] && text.compare(at, std::strlen(prefix), prefix) == 0;
}

// Judges by the lead byte alone, so that an unknown symbol is reported as a whole character and
// not as its first byte. Where the text ends early, substr cuts the result short.
size_t Utf8Length(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

}  // namespace

bool IpaToFlitePhones(const std::string& ipa, std::vector<std::string>* phones, std::string* unknown) {
  phones->clear();
  bool stressNext = false;
  size_t at = 0;
  while (at < ipa.size()) {
    if (StartsWith(ipa, at, "ˈ") || StartsWith(ipa, at, "ˌ") || ipa[at] == '\'') {
      // Stays set across consonants until a vowel takes it; several marks in a row count as one,
      // and a mark with no vowel after it is dropped.
      stressNext = true;
      // Both IPA stress marks take two bytes in UTF-8, so the length of one serves for either; the
      // apostrophe takes one.
      at += ipa[at] == '\'' ? 1 : std::strlen("ˈ");
      continue;
    }
    bool skipped = false;
    // A tie bar gets here only when no table entry has taken it along with its letters: "t͡ʃ"
    // matches whole as ch, while "k͡s" gives k, skips the bar and gives s.
    for (const char* ignored : kIgnored) {
      if (StartsWith(ipa, at, ignored)) {
        at += std::strlen(ignored);
        skipped = true;
        break;
      }
    }
    if (skipped) continue;
    const IpaPhone* found = nullptr;
    for (const IpaPhone& phone : kIpaPhones) {
      if (StartsWith(ipa, at, phone.ipa)) {
        found = &phone;
        break;
      }
    }
    // The phones read before the unknown symbol stay in *phones, so a caller must go by the return
    // value.
    if (found == nullptr) {
      *unknown = ipa.substr(at, Utf8Length(static_cast<unsigned char>(ipa[at])));
      return false;
    }
    at += std::strlen(found->ipa);
    if (!found->vowel) {
      phones->push_back(found->phone);
    } else if (stressNext) {
      // A stressed ə becomes ah1 through its stressed name, an unstressed one ax0; vowels without
      // such a name keep the same phone in both cases.
      phones->push_back(std::string(found->stressed != nullptr ? found->stressed : found->phone) + "1");
      stressNext = false;
    } else {
      phones->push_back(std::string(found->phone) + "0");
    }
  }
  // Input that is empty or holds nothing but marks is a failure too, and *unknown is then the
  // whole input, possibly empty.
  if (phones->empty()) {
    *unknown = ipa;
    return false;
  }
  return true;
}

}  // namespace orvtts
