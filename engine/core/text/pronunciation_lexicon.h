// PronunciationLexicon: the user's own words, read from the files that
// ORVTTS_LEXICON names. A file is either a W3C Pronunciation Lexicon (PLS
// 1.0, XML: it starts with "<") or the plain form, one entry a line:
//
//   # a comment
//   eBay = ee bay          a sounds-like respelling (PLS <alias>)
//   Nguyen = /wɪn/         phones in IPA between slashes (PLS <phoneme>)
//   de: Peugeot = /pøˈʒo/  for German voices only
//   "US" = you ess         quoted: only where the case matches
//
// This reads and checks the form only; what the phones are in a voice's own
// phone set is the voices' matter.
#ifndef ORVTTS_CORE_TEXT_PRONUNCIATION_LEXICON_H
#define ORVTTS_CORE_TEXT_PRONUNCIATION_LEXICON_H

#include <cstddef>
#include <string>
#include <vector>

#include "status.h"

namespace orvtts {

// Bounds, so that a lexicon can neither make one word speak for hours nor
// take the memory the voices need. A word, and its respelling or phones, is
// at most as long as a line the programs read as one message.
constexpr size_t kMaxLexiconEntryCharacters = 1024;
// Of every file named together: their entries, and the bytes of their words
// and pronunciations (counted after a PLS file's entities are expanded).
constexpr size_t kMaxLexiconEntries = 200000;
constexpr size_t kMaxLexiconTextBytes = 16 * 1024 * 1024;

// One word of the user's and how to say it: exactly one of alias and ipa is set.
struct LexiconEntry {
  std::string grapheme;   // the word as written: one word, or several separated by single blanks
  bool matchCase = false;
  std::string language;   // lower case, "-" between subtags ("en-us", "de"); empty: every language
  std::string alias;      // a respelling, read as text by the voice
  std::string ipa;        // phones and stress marks in IPA
  std::string file;       // where the entry was read, for messages
  int line = 0;
};

// Whether an entry for language (its own) applies to a voice speaking
// voiceLanguage: "en" applies to "en-us", "en-us" to "en", not to "en-gb".
bool LanguageApplies(const std::string& language, const std::string& voiceLanguage);

// The refusal of a lexicon: ErrorCode::Lexicon, naming the file and, where
// line is above 0, the line. Control characters in reason (C0, DEL, C1),
// which may come from the file, are shown as blanks.
Status LexiconFailure(const std::string& file, int line, const std::string& reason);

// Reads one lexicon file (either form) and appends its entries. Fails with
// ErrorCode::Lexicon and a message naming the file, the line and the reason,
// also where the entries of *entries and this file together pass a bound
// above; with ErrorCode::NoMemory, naming the file, where memory runs out.
Status ReadPronunciationLexicon(const std::string& path, std::vector<LexiconEntry>* entries);

// Reads every file of a colon-separated list, in order; empty names are skipped.
Status ReadPronunciationLexicons(const std::string& pathList, std::vector<LexiconEntry>* entries);

// The same forms from text already in memory; name stands for the file in messages.
Status ParsePlainLexicon(const std::string& text, const std::string& name, std::vector<LexiconEntry>* entries);
Status ParsePlsLexicon(const std::string& text, const std::string& name, std::vector<LexiconEntry>* entries);

}  // namespace orvtts

#endif
