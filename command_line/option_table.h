// The option table of one program: every option with its help text, then the
// operand. Each program links exactly one table (option_table6.cc or
// option_table7.cc), which defines OptionList.
#ifndef SBM_FRONTEND_OPTION_TABLE_H
#define SBM_FRONTEND_OPTION_TABLE_H

// One entry: its help text and its option spec (a letter, followed by ':'
// when the option takes a value), or a null spec for the operand entry.
struct OptionEntry {
  const char* description;
  const char* spec;
};

enum { OPTION_ENTRY_COUNT = 11 };

extern const OptionEntry OptionList[OPTION_ENTRY_COUNT];

#endif
