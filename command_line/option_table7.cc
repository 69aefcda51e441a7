// SpeechBatchMaker7's options. The descriptions are bare: the usage listing
// encloses each in the marks that say whether it takes a value.
#include "option_table.h"

const OptionEntry OptionList[OPTION_ENTRY_COUNT] = {
    {"Shows usage", "h"},
    {"Quiet mode: no output", "q"},
    {"Each line of the input file is a the name of a text file to read", "n"},
    {"Speaker name (default: Serevino)", "v:"},
    {"Language (default: Speaker's mother tongue)", "l:"},
    {"Speech Coding (a=PCM A-law, u=PCM u-law, l=PCM linear [default])", "c:"},
    {"Speech Sample Rate (default: 32000Hz)", "f:"},
    {"Number of audio channels (1:mono, 2:stereo, default:1)", "s:"},
    {"Output file prefix: [=filename]", "o:"},
    {"Output file extension (e.g.: wav [default], raw, asf [Windows only]", "e:"},
    {"Input Filename (default:stdin)", nullptr},
};
