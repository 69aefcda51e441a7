/*
 * Prints the banner, the description and an option listing to stderr. The listing walks the string
 * from GiveOptList and the OptionList table side by side, matched by position alone. The table
 * must therefore hold the entries with an option letter first, one letter each, and the operands
 * after them.
 */
#include "help7.h"

#include <cstdio>

#include "OrvTTS7.h"
#include "banner.h"
#include "option_list.h"
#include "option_table.h"

static const char* const DESCRIPTION_LINES[] = {
    "\nThis program opens a text file and converts each line of text into a soundfile.\n",
    "Each input line can contain either an ASCII message, or the name of an \n",
    "ASCII/UNICODE file on disk (-n option). Supported output formats are:\n",
    "Microsoft Windows PCM (\"wav\"), raw data (\"raw\" or \"pcm\") and Windows\n",
    "Media Audio (\"asf\" or \"wma\" - Windows only). \n",
    "If no input file is given, the program reads from standard input.\n",
    "Output file name can be optionally given in the form of a \"prefix\" (that is the\n",
    "first part of the output filename). The program will append a progressive\n",
    "counter and the appropriate file extension (.wav, .raw, etc.). If no prefix is\n",
    "given, the output file name will be automatically generated.\n",
};

void logo() {
  // Filled anew on every call; empty if the engine writes nothing, and cut at
  // its last byte so nothing beyond the buffer is printed.
  char versionText[TTS7_VERSION_BUFFER_SIZE];
  versionText[0] = '\0';
  ttsGetVersionInfo(versionText);
  versionText[TTS7_VERSION_BUFFER_SIZE - 1] = '\0';
  WriteBanner("--------------------- SpeechBatchMaker -------------------------\n", versionText);
}

void usage(const char* programName) {
  const char* optionList = GiveOptList();
  logo();
  for (const char* line : DESCRIPTION_LINES) std::fputs(line, stderr);
  std::fprintf(stderr, "\nUsage: %s [options]... [parameters]\n\n", programName);
  std::fputs("\tOptions:\n", stderr);
  // k is the table entry of the current letter: for "ab:" entry 0 goes with a and entry 1 with b,
  // and k ends at 2, where the operands start.
  int k = 0;
  for (const char* letter = optionList; *letter != '\0' && k < OPTION_ENTRY_COUNT; ++letter) {
    if (*letter == ':') continue;
    std::fprintf(stderr, "-%c ", *letter);
    // A colon after the letter marks an option that takes a value; at the last letter this reads
    // the terminating null, still inside the string.
    if (letter[1] == ':') {
      std::fprintf(stderr, "<%s>\n", OptionList[k].description);
    } else {
      std::fprintf(stderr, "/* %s */\n", OptionList[k].description);
    }
    ++k;
  }
  std::fputs("\tParameters:\n", stderr);
  // The entries after the last letter's are the operands.
  for (int entry = k; entry < OPTION_ENTRY_COUNT; ++entry) std::fprintf(stderr, "%s\n", OptionList[entry].description);
}
