// SpeechBatchMaker6's help text as a user sees it, written out once for every
// test that checks it; a copy of its own so that the tests do not take it from
// the program's table.
#ifndef SBM_TESTS_FRONTEND_EXPECTED_HELP6_H
#define SBM_TESTS_FRONTEND_EXPECTED_HELP6_H

inline constexpr char kExpectedDescription6[] =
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

// What follows the usage line.
inline constexpr char kExpectedListing6[] =
    "    <input_file>    File to process; standard input if missing (default)\n"
    "\n"
    "Options:\n"
    "\n"
    "    -?              Display this help screen (also -h)\n"
    "    -q              Quiet mode; no screen output\n"
    "    -b              Use the audio board (no files will be produced)\n"
    "    -n              Each input line is the name of a text file to read\n"
    "    -x              Simple \n"
    "    -v <voice>      Voice name (default: Narvo)\n"
    "    -c <enc>        Audio file encoding: a=A-law, u=Mu-law, l=linear (default)\n"
    "    -f <rate>       Sample rate in Hz: 8000, 16000 (default)\n"
    "    -o <prefix>     Output files prefix (resulting names: <prefix><nnn>.<ext>)\n"
    "    -e <ext>        Output files extension: wav (def.), raw, asf (Windows only)\n";

#endif
