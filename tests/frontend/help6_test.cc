/*
 * Pins the exact text that the help, usage and banner functions write to standard error. Each test
 * captures the stream around one call and compares the whole output with literals kept here, so a
 * changed blank or line break fails. The help screen is expected to be the description followed by
 * the same usage text that usage writes alone. The banner test takes its version text from an
 * environment variable and also checks the buffer the caller passes in.
 */
#include "help6.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const char kSeparator[] = "--------------------- SpeechBatchMaker -----------------------\n";
// Counts the characters without the terminator: 62 on the line and 1 for the newline. An
// accidental edit that changes the length stops the build.
static_assert(sizeof kSeparator - 1 == 63);

// Expected in the banner only; the help screen test has no place for it.
const char kNotice[] =
    "Copyright (C) 2026 the SpeechBatchMaker developers. Free software under the GPL, version 3 or later.\n";

const char kDescription[] =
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
// The doubled blanks are part of the expected text. Closing one up would make this 762 and fail at
// compile time, before a test runs.
static_assert(sizeof kDescription - 1 == 763);

// The listing after the usage line, as a user sees it.
const char kListing[] =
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

TEST(Help6, HelpScreenIsDescriptionThenUsage) {
  testing::internal::CaptureStderr();
  helpScreen("SpeechBatchMaker6");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string(kDescription) + "\nUsage is:\n\nSpeechBatchMaker6 [options] <input_file>\n\n" + kListing);
}

// The path in front of the name must survive: "../bin/SpeechBatchMaker6" is not cut down to its
// last part.
TEST(Help6, UsageShowsTheProgramNameAsTyped) {
  testing::internal::CaptureStderr();
  usage("../bin/SpeechBatchMaker6");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("\nUsage is:\n\n../bin/SpeechBatchMaker6 [options] <input_file>\n\n") + kListing);
}

TEST(Help6, BannerWritesASeveralLineVersionTextUnchanged) {
  // Holds two line breaks and leading blanks but no final newline, so trimming, or stopping at the
  // first line, would show.
  const char version[] = "OrvTTS6 6.4.2\n  build 2026-01-15\nvoices: Narvo";
  // The final 1 replaces a value already in the environment, so the result does not depend on the
  // caller's shell.
  ASSERT_EQ(setenv("ORVTTS_VERSION", version, 1), 0);
  char versionText[VERSION_TEXT_SIZE];
  testing::internal::CaptureStderr();
  banner(versionText);
  const std::string written = testing::internal::GetCapturedStderr();
  // Cleared before the checks, so that later tests in this process do not inherit the variable.
  unsetenv("ORVTTS_VERSION");
  // The newline after the version is added by the banner; the buffer checked next must hold the
  // version without it.
  EXPECT_EQ(written, std::string(kSeparator) + kNotice + version + "\nMultilingual Text-To-Speech Synthesis System.\n");
  EXPECT_STREQ(versionText, version);
}

}  // namespace
