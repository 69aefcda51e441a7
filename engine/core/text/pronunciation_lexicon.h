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

#include <string>
#include <vector>

#include "status.h"

namespace orvtts {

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
// line is above 0, the line.
Status LexiconFailure(const std::string& file, int line, const std::string& reason);

// Reads one lexicon file (either form) and appends its entries. Fails with
// ErrorCode::Lexicon and a message naming the file, the line and the reason.
Status ReadPronunciationLexicon(const std::string& path, std::vector<LexiconEntry>* entries);

// Reads every file of a colon-separated list, in order; empty names are skipped.
Status ReadPronunciationLexicons(const std::string& pathList, std::vector<LexiconEntry>* entries);

// The same forms from text already in memory; name stands for the file in messages.
Status ParsePlainLexicon(const std::string& text, const std::string& name, std::vector<LexiconEntry>* entries);
Status ParsePlsLexicon(const std::string& text, const std::string& name, std::vector<LexiconEntry>* entries);

}  // namespace orvtts

#endif
