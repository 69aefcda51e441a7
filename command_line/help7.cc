/*
 * Prints generation 7's whole help screen to standard error in one call: usage runs logo for the
 * banner, then writes the description, the option lines and the operand. The option lines come
 * from OptionList by way of ListOptionLetters, whose count tells usage where the operands begin.
 */
#include "help7.h"

#include <cstdio>

#include "banner.h"
#include "option_list.h"
#include "option_table.h"

#include "OrvTTS7.h"

namespace {

const char* const DESCRIPTION_LINES[] = {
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

void WriteOptionLine(char letter, bool takesValue, const char* description) {
  std::fprintf(stderr, "-%c ", letter);
  if (takesValue) {
    std::fprintf(stderr, "<%s>\n", description);
  } else {
    std::fprintf(stderr, "/* %s */\n", description);
  }
}

}  // namespace

void logo() {
  char versionText[TTS7_VERSION_BUFFER_SIZE];
  // sizeof gives the full buffer size only because versionText is an array here, not a pointer.
  WriteEngineBanner("--------------------- SpeechBatchMaker -------------------------\n", versionText,
                    sizeof versionText, ttsGetVersionInfo);
}

void usage(const char* programName) {
  const char* optionList = GiveOptList();
  logo();
  for (const char* line : DESCRIPTION_LINES) std::fputs(line, stderr);
  std::fprintf(stderr, "\nUsage: %s [options]... [parameters]\n\n", programName);
  std::fputs("\tOptions:\n", stderr);
  // Ten of the table's eleven entries have letters, so this returns 10 and the loop below prints
  // entry 10 alone. An operand placed earlier would shift the descriptions against their letters.
  const int letterCount = ListOptionLetters(optionList, WriteOptionLine);
  std::fputs("\tParameters:\n", stderr);
  // The entries after the last letter's are the operands.
  for (int entry = letterCount; entry < OPTION_ENTRY_COUNT; ++entry) {
    std::fprintf(stderr, "%s\n", OptionList[entry].description);
  }
}
