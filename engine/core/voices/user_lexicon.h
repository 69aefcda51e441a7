// UserLexicon: the pronunciation lexicons that ORVTTS_LEXICON names, read
// once for the process before any synthesis and then only read by every
// thread. Each entry is checked against the phones of the voices that will
// say it; each backend voice then says the entries through a WordRewrite of
// its own:
// - a respelling (alias) is put in the word's place in the text;
// - phones for the English voices (Flite's and the HTS voice's analysis,
//   which share one cmulex) go into cmulex's addenda under a word of their
//   own that the text then holds in the entry's place, so that an entry
//   that asks for case is honoured although Flite looks words up in lower
//   case;
// - phones for eSpeak NG's voices become its phoneme input, [[...]].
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
  std::vector<std::string> flitePhones;  // for the English voices; empty for an alias or another language
  std::string fliteWord;                 // the addenda's word for those phones
  std::string espeakPhonemes;            // for eSpeak NG's voices; empty for an alias
};

// Converts every phoneme entry: one that English voices say must use IPA of
// English, every one IPA that eSpeak NG names. Fails with ErrorCode::Lexicon
// naming the file, the line and the unknown phone.
Status PrepareLexicon(const std::vector<LexiconEntry>& entries, std::vector<PreparedEntry>* prepared);

// Adds the English phones to cmulex's addenda, ahead of its own. Call once,
// before any synthesis.
void AddToFliteLexicon(const std::vector<PreparedEntry>& prepared);

// What voice says for the entries of its languages.
WordRewrite LexiconRewriteFor(const std::vector<PreparedEntry>& prepared, const BackendVoice& voice);
// Gives each voice the user's lexicon (UseLexicon) as LexiconRewriteFor makes
// it; voices that say the same entries alike (English or not, the same
// entries applying) share one rewrite, so that a lexicon is held once for
// every group of voices, not once a voice.
void GiveLexicon(const std::vector<PreparedEntry>& prepared, const std::vector<BackendVoice*>& voices);

// Reads, prepares and adds ORVTTS_LEXICON's lexicons on the first call;
// every call returns the first call's outcome. Unset or empty: no entries.
Status LoadUserLexicon();
// The prepared entries; empty unless LoadUserLexicon succeeded.
const std::vector<PreparedEntry>& UserLexicon();

}  // namespace orvtts

#endif
