// The option list string: the option specs of OptionList in table order.
#ifndef SBM_FRONTEND_OPTION_LIST_H
#define SBM_FRONTEND_OPTION_LIST_H

enum { OPTION_LIST_SIZE = 40 };

// Rebuilds the option list string in its static buffer and returns it; the
// text and the buffer are the same on every call.
const char* GiveOptList();

#endif
