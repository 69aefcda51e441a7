/*
 * Builds generation 6's screens on standard error from three separate calls. WriteBanner fetches
 * the version text and prints the banner, usage prints the listing from OptionList, and
 * WriteHelpScreen puts the description before that listing. Neither help function prints the
 * banner, so a caller that wants it calls WriteBanner itself.
 */
#include "help6.h"

#include <cstdio>

#include "banner.h"
#include "option_list.h"
#include "option_table.h"

#include "OrvTTS6.h"

namespace {

const char DESCRIPTION_TEXT[] =
    "\n"
    "This command line utility produces a  number of sound files for a  given number\n"
    "of text messages. The messages may be contained in:\n"
    "1) a single text file (one line per message) or\n"
    "2) in a number of indipendent text files (one text file per message) or\n"
    "3) may be read from the standard input (one input text line per message).\n"
    "\n"
    "Output  file  names are automatically generated (see readme file for details) or\n"
    "optionally the output file name \"prefix\" (i.e. the first part of the name)  may\n"
    "be given.  The program  will append  a progressive  counter and the appropriate\n"
    "file extension (.wav, .raw, etc).\n"
    "\n"
    "Supported output audio formats are:\n"
    "- Microsoft Windows PCM (\".wav\")\n"
    "- Raw data (\".raw\" or \".pcm\") and\n"
    "- Windows Media Audio (\".asf\" or \".wma\" - Windows only)\n";

// The flag goes unused because this table's descriptions already hold their placeholder: "v:"
// prints as "    -v <voice>      Voice name (default: Narvo)".
void WriteOptionLine(char letter, bool, const char* description) {
  std::fprintf(stderr, "    -%c ", letter);
  std::fprintf(stderr, "%s\n", description);
}

}  // namespace

void WriteBanner(char* versionText) {
  WriteEngineBanner("--------------------- SpeechBatchMaker -----------------------\n", versionText,
                    TTS6_VERSION_BUFFER_SIZE, ttsGetVersionInfo);
}

void WriteHelpScreen(const char* programName) {
  std::fputs(DESCRIPTION_TEXT, stderr);
  usage(programName);
}

void usage(const char* programName) {
  const char* optionList = GiveOptList();
  std::fprintf(stderr, "\nUsage is:\n\n%s [options] <input_file>\n\n", programName);
  // The operand has a null spec, so GiveOptList leaves it out and it needs this pass of its own.
  for (int entry = 0; entry < OPTION_ENTRY_COUNT; ++entry) {
    if (OptionList[entry].spec == nullptr) std::fprintf(stderr, "    %s\n", OptionList[entry].description);
  }
  std::fputs("\nOptions:\n\n", stderr);
  // Letters pair with entries by position, so the operand must stay last in the table and each
  // spec must hold one letter.
  ListOptionLetters(optionList, WriteOptionLine);
}
