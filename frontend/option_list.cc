#include "option_list.h"

#include "option_table.h"

static char optlist[OPTION_LIST_SIZE];

const char* GiveOptList() {
  int length = 0;
  optlist[0] = '\0';
  for (int entry = 0; entry < OPTION_ENTRY_COUNT; ++entry) {
    const char* spec = OptionList[entry].spec;
    if (spec == nullptr) continue;
    // The tables are fixed and fit with room to spare; the bound only keeps
    // an edited table from writing past the buffer.
    for (int i = 0; spec[i] != '\0' && length < OPTION_LIST_SIZE - 1; ++i) optlist[length++] = spec[i];
  }
  optlist[length] = '\0';
  return optlist;
}
