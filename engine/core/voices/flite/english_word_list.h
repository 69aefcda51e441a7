// EnglishWordList: whether a string of lower-case letters is an English
// word, from Debian's word lists (wamerican, wbritish), read once, when first
// asked; without them no string is a word.
#ifndef ORVTTS_CORE_VOICES_FLITE_ENGLISH_WORD_LIST_H
#define ORVTTS_CORE_VOICES_FLITE_ENGLISH_WORD_LIST_H

#include <cstddef>
#include <string_view>

namespace orvtts::english {

// Whether word (lower-case letters) is in the word lists; words of one or
// two letters are too many to tell anything, so only a few count.
bool IsEnglishWord(std::string_view word);

// Where letters (lower case) is two or three English words run together
// ("harbourinsure"), writes the length of each into lengths and returns how
// many; returns 0 where it is not, or is one word alone.
size_t SplitIntoWords(std::string_view letters, size_t lengths[3]);

}  // namespace orvtts::english

#endif
