// FliteLexiconWords: how Flite's English lexicon (cmulex, which every Flite
// voice and the HTS voice's analysis share) says the user's phones. Each
// entry is said through a word of its own, which the text holds in the
// entry's place: pronounceable letters ("vuzoba", "vuzobe", ...), so that
// Flite's token rules read it as a word and look it up, and no word of
// cmulex's own, so that cmulex hands it to its letter-to-sound function.
// That function is ours: it finds an entry's phones by the word's number, in
// one step however large the lexicon (cmulex's addenda would be searched
// through for every word of every text), and gives every other word to
// cmulex's letter-to-sound rules, as cmulex does itself.
#ifndef ORVTTS_CORE_VOICES_FLITE_FLITE_LEXICON_WORDS_H
#define ORVTTS_CORE_VOICES_FLITE_FLITE_LEXICON_WORDS_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace orvtts {

// The word numbered *serial or, where cmulex has that word or would spell
// it, the next that suits; *serial is left past it.
std::string NextFliteLexiconWord(size_t* serial);

// From now on, each word (as NextFliteLexiconWord gave it) says its phones,
// separated by blanks ("iy1 b ey1"), and no other word is ours. Call before
// any synthesis: the Flite voices read them from every thread.
void SayFliteLexiconWords(const std::vector<std::pair<std::string, std::string>>& words);

}  // namespace orvtts

#endif
