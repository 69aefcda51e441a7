/*
 * Checks, byte for byte, what the help screen, the usage text and the banner write to standard
 * error. Each test captures the stream around one call and compares the whole text, so a changed
 * blank or line end fails it.
 */
#include "help6.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "OrvTTS6.h"
#include "expected_help6.h"

namespace {

const char kSeparator[] = "--------------------- SpeechBatchMaker -----------------------\n";
// sizeof counts the closing null, hence the minus 1. The fixed length stops the build if the line
// is changed by accident.
static_assert(sizeof kSeparator - 1 == 63);

const char kNotice[] =
    "Copyright (C) 2026 the SpeechBatchMaker developers. Free software under the GPL, version 3 or later.\n";

static_assert(sizeof kExpectedDescription6 - 1 == 763);

TEST(Help6, HelpScreenIsDescriptionThenUsage) {
  testing::internal::CaptureStderr();
  WriteHelpScreen("SpeechBatchMaker6");
  // The description already ends its last line, so the added line end makes the blank line before
  // "Usage is:".
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string(kExpectedDescription6) + "\nUsage is:\n\nSpeechBatchMaker6 [options] <input_file>\n\n" +
                kExpectedListing6);
}

TEST(Help6, UsageShowsTheProgramNameAsTyped) {
  testing::internal::CaptureStderr();
  usage("../bin/SpeechBatchMaker6");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("\nUsage is:\n\n../bin/SpeechBatchMaker6 [options] <input_file>\n\n") + kExpectedListing6);
}

TEST(Help6, BannerWritesASeveralLineVersionTextUnchanged) {
  // The text has no line end of its own at the end, so the one before "Multilingual" in the
  // expected banner comes from WriteBanner.
  const char version[] = "OrvTTS6 6.4.2\n  build 2026-01-15\nvoices: Narvo";
  ASSERT_EQ(setenv("ORVTTS_VERSION", version, 1), 0);
  char versionText[TTS6_VERSION_BUFFER_SIZE];
  testing::internal::CaptureStderr();
  WriteBanner(versionText);
  const std::string written = testing::internal::GetCapturedStderr();
  // Removed before the checks, so that no later test in this process sees the variable.
  unsetenv("ORVTTS_VERSION");
  EXPECT_EQ(written, std::string(kSeparator) + kNotice + version + "\nMultilingual Text-To-Speech Synthesis System.\n");
  EXPECT_STREQ(versionText, version);
}

}  // namespace
