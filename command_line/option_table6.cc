// SpeechBatchMaker6's options. Each description carries its own column
// layout: 13 characters of blanks or value placeholder, so that "    -%c "
// followed by it lines up; the operand's is padded to 16 instead.
#include "option_table.h"

const OptionEntry OptionList[OPTION_ENTRY_COUNT] = {
    {"             Display this help screen (also -h)", "?"},
    {"             Quiet mode; no screen output", "q"},
    {"             Use the audio board (no files will be produced)", "b"},
    {"             Each input line is the name of a text file to read", "n"},
    {"             Simple ", "x"},
    {"<voice>      Voice name (default: Narvo)", "v:"},
    {"<enc>        Audio file encoding: a=A-law, u=Mu-law, l=linear (default)", "c:"},
    {"<rate>       Sample rate in Hz: 8000, 16000 (default)", "f:"},
    {"<prefix>     Output files prefix (resulting names: <prefix><nnn>.<ext>)", "o:"},
    {"<ext>        Output files extension: wav (def.), raw, asf (Windows only)", "e:"},
    {"<input_file>    File to process; standard input if missing (default)", nullptr},
};
