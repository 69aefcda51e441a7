// The option list string: the option specs of OptionList in table order.
#ifndef SBM_FRONTEND_OPTION_LIST_H
#define SBM_FRONTEND_OPTION_LIST_H

enum { OPTION_LIST_SIZE = 40 };

// Rebuilds the option list string in its static buffer and returns it; the
// text and the buffer are the same on every call.
const char* GiveOptList();

// Writes one line of a usage listing: the letter, whether it takes a value,
// and the description of its entry.
typedef void (*OptionLineWriter)(char letter, bool takesValue, const char* description);

// Calls writeLine for every letter of optionList in order, skipping the ':'
// marks; the k-th letter goes with the k-th entry of OptionList. Returns the
// number of letters.
int ListOptionLetters(const char* optionList, OptionLineWriter writeLine);

#endif
