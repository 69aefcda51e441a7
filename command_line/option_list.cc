#include "option_list.h"

#include "option_table.h"

namespace {

char optlist[OPTION_LIST_SIZE];

}  // namespace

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

int ListOptionLetters(const char* optionList, OptionLineWriter writeLine) {
  int k = 0;
  for (const char* letter = optionList; *letter != '\0' && k < OPTION_ENTRY_COUNT; ++letter) {
    if (*letter == ':') continue;
    writeLine(*letter, letter[1] == ':', OptionList[k].description);
    ++k;
  }
  return k;
}
