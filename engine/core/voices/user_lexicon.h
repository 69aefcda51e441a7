// UserLexicon: the pronunciation lexicons that ORVTTS_LEXICON names, read
// once for the process before any synthesis and then only read by every
// thread. Each entry is checked against the phones of the voices that will
// say it; each backend voice then says the entries of its language through
// a WordRewrite (one index of the words, which every voice shares):
// - a respelling (alias) is put in the word's place in the text;
// - phones for the English voices (Flite's and the HTS voice's analysis,
//   which share one cmulex) are said through a word of their own that the
//   text then holds in the entry's place (flite_lexicon_words.h), so that
//   an entry that asks for case is honoured although Flite looks words up
//   in lower case;
// - phones for eSpeak NG's voices become its phoneme input, [[...]].
// An entry with a language tag is said by the voices of that language: one
// for "en" by every English voice, one for "en-gb" only by those whose own
// language is British English (not by the US voices, although they speak
// "en" too).
#ifndef ORVTTS_CORE_VOICES_USER_LEXICON_H
#define ORVTTS_CORE_VOICES_USER_LEXICON_H

#include <string>
#include <vector>

#include "voices/backend_voice.h"
#include "text/pronunciation_lexicon.h"
#include "status.h"
#include "text/word_rewrite.h"

namespace orvtts {

// An entry with its phones in each phone set that says it.
struct PreparedEntry {
  LexiconEntry entry;
  std::string flitePhones;               // for the English voices ("iy1 b ey1"); empty for an alias or another language
  std::string fliteWord;                 // the word that says those phones
  std::string espeakInput;               // for eSpeak NG's voices, as "[[phonemes]]"; empty for an alias
};

// Converts every phoneme entry: one that English voices say must use IPA of
// English, every one IPA that eSpeak NG names. Fails with ErrorCode::Lexicon
// naming the file, the line and the unknown phone.
Status PrepareLexicon(std::vector<LexiconEntry> entries, std::vector<PreparedEntry>* prepared);

// Makes Flite's lexicon say the English phones, ahead of its own words. Call
// once, before any synthesis.
void AddToFliteLexicon(const std::vector<PreparedEntry>& prepared);

// The words of every entry, which the voices' rewrites share.
WordRewrite LexiconWords(const std::vector<PreparedEntry>& prepared);
// What voice says for the entries of its language: words (LexiconWords of
// the same entries) said its way. The rewrite points into prepared.
WordRewrite LexiconRewriteFor(const std::vector<PreparedEntry>& prepared, const WordRewrite& words,
                              const BackendVoice& voice);
// Gives each voice the lexicon LoadUserLexicon loaded (UseLexicon) as
// LexiconRewriteFor makes it; voices that say the same entries alike
// (English or not, the same entries applying) share one rewrite.
void GiveLexicon(const std::vector<BackendVoice*>& voices);

// Reads, prepares and adds ORVTTS_LEXICON's lexicons on the first call;
// every call returns the first call's outcome. Unset or empty: no entries.
// Out of memory, the refusal names the lexicons.
Status LoadUserLexicon();

}  // namespace orvtts

#endif
