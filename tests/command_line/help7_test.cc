/*
 * Checks, byte for byte, what logo and usage of generation 7 write to standard error. The fixture
 * sets the version text through the environment for each test, and kLogo is built from the same
 * kVersion, so both sides agree on it. The usage test reuses kLogo because usage writes the logo
 * before its own text.
 */
#include "help7.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const char kSeparator[] = "--------------------- SpeechBatchMaker -------------------------\n";
// The length is without the closing null that sizeof counts, and includes the line end.
static_assert(sizeof kSeparator - 1 == 65);

const char kNotice[] =
    "Copyright (C) 2026 the SpeechBatchMaker developers. Free software under the GPL, version 3 or later.\n";

const char kVersion[] = "OrvTTS7 7.1.0\n  build 2026-02-03\npersonas: Serevino";

// kVersion does not end in a line end, so the one that follows it here is part of what logo must
// add.
const std::string kLogo =
    std::string(kSeparator) + kNotice + kVersion + "\nMultilingual Text-To-Speech Synthesis System.\n";

// Blanks before a line end, as after "the name of an", belong to the expected text, and an editor
// that trims them would break the usage test.
const char kDescription[] =
    "\nThis program opens a text file and converts each line of text into a soundfile.\n"
    "Each input line can contain either an ASCII message, or the name of an \n"
    "ASCII/UNICODE file on disk (-n option). Supported output formats are:\n"
    "Microsoft Windows PCM (\"wav\"), raw data (\"raw\" or \"pcm\") and Windows\n"
    "Media Audio (\"asf\" or \"wma\" - Windows only). \n"
    "If no input file is given, the program reads from standard input.\n"
    "Output file name can be optionally given in the form of a \"prefix\" (that is the\n"
    "first part of the output filename). The program will append a progressive\n"
    "counter and the appropriate file extension (.wav, .raw, etc.). If no prefix is\n"
    "given, the output file name will be automatically generated.\n";

const char kListing[] =
    "\tOptions:\n"
    "-h /* Shows usage */\n"
    "-q /* Quiet mode: no output */\n"
    "-n /* Each line of the input file is a the name of a text file to read */\n"
    "-v <Speaker name (default: Serevino)>\n"
    "-l <Language (default: Speaker's mother tongue)>\n"
    "-c <Speech Coding (a=PCM A-law, u=PCM u-law, l=PCM linear [default])>\n"
    "-f <Speech Sample Rate (default: 32000Hz)>\n"
    "-s <Number of audio channels (1:mono, 2:stereo, default:1)>\n"
    "-o <Output file prefix: [=filename]>\n"
    "-e <Output file extension (e.g.: wav [default], raw, asf [Windows only]>\n"
    "\tParameters:\n"
    "Input Filename (default:stdin)\n";

// Sets ORVTTS_VERSION before each test and removes it afterwards, so that the result does not
// depend on the environment the tests are started in.
class Help7 : public testing::Test {
 protected:
  // If the variable cannot be set, the fatal failure makes GoogleTest skip the test body, and
  // TearDown still runs.
  void SetUp() override { ASSERT_EQ(setenv("ORVTTS_VERSION", kVersion, 1), 0); }
  void TearDown() override { unsetenv("ORVTTS_VERSION"); }
};

TEST_F(Help7, LogoWritesASeveralLineVersionTextUnchanged) {
  testing::internal::CaptureStderr();
  logo();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kLogo);
}

TEST_F(Help7, UsageIsLogoDescriptionAndListing) {
  testing::internal::CaptureStderr();
  usage("/usr/local/bin/SpeechBatchMaker7");
  // The program name is expected with its full path, not cut to its last part.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            kLogo + kDescription + "\nUsage: /usr/local/bin/SpeechBatchMaker7 [options]... [parameters]\n\n" + kListing);
}

}  // namespace
