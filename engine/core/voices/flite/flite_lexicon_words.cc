/*
 * Serial numbers are turned into made-up words and back, and a table indexed by serial holds each
 * word's phones. NextFliteLexiconWord hands out the words, SayFliteLexiconWords fills the table
 * and hooks cmulex's letter-to-sound function, and from then on PhonesOrRules answers from the
 * table or falls back on the rules. The table is one process-wide object without a lock, so it
 * must be filled before threads synthesize.
 */
#include "voices/flite/flite_lexicon_words.h"

#include "voices/flite/flite_undeclared.h"

extern "C" {
#include <flite/cst_lts.h>
}

namespace orvtts {
namespace {

const char kPrefix[] = "vuzo";
const char kConsonants[] = "bdfgklmnprstvz";
const char kVowels[] = "aeiou";
constexpr size_t kConsonantCount = sizeof kConsonants - 1;
constexpr size_t kVowelCount = sizeof kVowels - 1;
constexpr size_t kSyllables = kConsonantCount * kVowelCount;

// The prefix and the serial's digits in base kSyllables, least significant
// first, each a consonant and a vowel.
std::string WordOf(size_t serial) {
  std::string word = kPrefix;
  do {
    // kSyllables (70) is a multiple of kVowelCount (5), so serial % kVowelCount is also the lowest
    // digit's vowel. Serial 7 gives consonant 1 and vowel 2, "vuzodi"; serial 70 has the digits 0
    // and 1, "vuzobabe".
    word += kConsonants[serial % kSyllables / kVowelCount];
    word += kVowels[serial % kVowelCount];
    serial /= kSyllables;
  } while (serial > 0);
  return word;
}

// The serial whose word is word, or false.
bool SerialOf(const char* word, size_t* serial) {
  const std::string text = word;
  const size_t prefix = sizeof kPrefix - 1;
  // More syllables than any serial of a bounded lexicon needs.
  if (text.compare(0, prefix, kPrefix) != 0 || text.size() < prefix + 2 || text.size() > prefix + 8 ||
      (text.size() - prefix) % 2 != 0) {
    return false;
  }
  size_t value = 0;
  // Starts at the last syllable, the most significant digit, so that multiplying by kSyllables
  // undoes WordOf.
  for (size_t at = text.size(); at > prefix; at -= 2) {
    const char* consonant = std::char_traits<char>::find(kConsonants, kConsonantCount, text[at - 2]);
    const char* vowel = std::char_traits<char>::find(kVowels, kVowelCount, text[at - 1]);
    if (consonant == nullptr || vowel == nullptr) return false;
    value = value * kSyllables + static_cast<size_t>(consonant - kConsonants) * kVowelCount +
            static_cast<size_t>(vowel - kVowels);
  }
  if (WordOf(value) != text) return false;  // a leading zero digit: not the serial's own form
  *serial = value;
  return true;
}

struct LexiconWords {
  std::vector<std::string> phones;  // by serial, separated by blanks
  cst_lts_rules* rules = nullptr;                 // cmulex's own
};

LexiconWords& TheWords() {
  static LexiconWords words;
  return words;
}

cst_val* PhonesOrRules(const cst_lexicon*, const char* word, const char*, const cst_features*) {
  const LexiconWords& words = TheWords();
  size_t serial = 0;
  if (SerialOf(word, &serial) && serial < words.phones.size() && !words.phones[serial].empty()) {
    cst_val* phones = nullptr;
    const std::string& own = words.phones[serial];
    // Cut from the back, because cons_val puts each phone in front of the list: "iy1 b ey1" adds
    // ey1, then b, then iy1.
    size_t end = own.size();
    while (end > 0) {
      size_t start = own.rfind(' ', end - 1);
      start = start == std::string::npos ? 0 : start + 1;
      phones = cons_val(string_val(own.substr(start, end - start).c_str()), phones);
      end = start > 0 ? start - 1 : 0;
    }
    return phones;
  }
  return lts_apply(word, "", words.rules);
}

}  // namespace

std::string NextFliteLexiconWord(size_t* serial) {
  const cst_lexicon* lexicon = cmu_lex_init();
  for (;;) {
    std::string word = WordOf((*serial)++);
    if (!in_lex(lexicon, word.c_str(), nullptr, nullptr) && us_aswd(word.c_str())) return word;
  }
}

void SayFliteLexiconWords(const std::vector<std::pair<std::string, std::string>>& words) {
  LexiconWords& table = TheWords();
  cst_lexicon* lexicon = cmu_lex_init();
  // Taken before the hook goes in, as PhonesOrRules needs the rules for every word not in the
  // table.
  if (lexicon->lts_function != PhonesOrRules) table.rules = lexicon->lts_rule_set;
  table.phones.clear();
  for (const auto& [word, phones] : words) {
    size_t serial = 0;
    if (!SerialOf(word.c_str(), &serial)) continue;
    // Skipped serials get empty phones, which PhonesOrRules leaves to the rules: serial 3 alone
    // makes four entries, three of them empty.
    if (serial >= table.phones.size()) table.phones.resize(serial + 1);
    table.phones[serial] = phones;
  }
  lexicon->lts_function = PhonesOrRules;
}

}  // namespace orvtts
