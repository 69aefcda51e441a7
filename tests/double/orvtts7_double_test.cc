/*
 * Runs one session against the generation-7 double, then checks the files it created and the trace
 * it wrote. The session goes from a numbered template to a plain name and back, with one scripted
 * failure on the way, to show which reads use up a number and when the count starts over.
 */
#include <OrvTTS7.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

TEST(OrvTTS7Double, NumbersTemplateFilesBySuccessfulReadsAndTracesEveryCall) {
  TempDir dir;
  setenv("ORVTTS_TRACE", dir.File("trace").c_str(), 1);
  // Calls are counted over the whole process, so this hits the read of "Two" only if no read came
  // before this test.
  setenv("ORVTTS_FAIL", "ttsRead#2=19", 1);
  unsetenv("ORVTTS_MESSAGE");
  unsetenv("ORVTTS_VERSION");
  const std::string numbered = dir.File("msg???.wav"), plain = dir.File("one.wav");

  char version[TTS7_VERSION_BUFFER_SIZE] = "";
  EXPECT_EQ(ttsGetVersionInfo(version), 0);
  EXPECT_STREQ(version, "OrvTTS7 test engine");
  TTS7Reader reader = nullptr;
  ASSERT_EQ(ttsNewReader(&reader, 0), 0);
  EXPECT_EQ(ttsSetTextEncoding(reader, TTS7_TEXT_CONSOLE), 0);
  EXPECT_EQ(ttsLoadPersona(reader, "Serevino", nullptr, 0), 0);

  EXPECT_EQ(ttsSetAudio(reader, TTS7_AUDIO_FILE, numbered.c_str(), 32000, 0, 1, nullptr), 0);
  EXPECT_EQ(ttsRead(reader, "One", 0, 0, 0), 0);
  // The failed read uses up no number: "One" fills msg001.wav and the next successful read gets
  // msg002.wav.
  EXPECT_EQ(ttsRead(reader, "Two", 0, 0, 0), 19);
  EXPECT_STREQ(ttsGetErrorMessage(19), "ttsRead failed\n");
  // With a length of 5 only "Three" is read, and the trace shows just those bytes beside the
  // length.
  EXPECT_EQ(ttsRead(reader, "Three and more", 5, 0, 0), 0);
  EXPECT_EQ(ttsSetAudio(reader, TTS7_AUDIO_FILE, plain.c_str(), 8000, 1, 2, nullptr), 0);
  EXPECT_EQ(ttsRead(reader, "Four", 0, 0, 0), 0);
  // A new destination counts from 001 again.
  EXPECT_EQ(ttsSetAudio(reader, TTS7_AUDIO_FILE, numbered.c_str(), 32000, 0, 1, nullptr), 0);
  // This read and the next replace msg001.wav and msg002.wav, so the listing below has no
  // msg003.wav.
  EXPECT_EQ(ttsRead(reader, "Five", 0, 0, 0), 0);
  EXPECT_EQ(ttsRead(reader, "Six", 0, 0, 0), 0);
  EXPECT_EQ(ttsDeleteSession(nullptr), 0);

  EXPECT_EQ(dir.List(), (std::vector<std::string>{"msg001.wav", "msg002.wav", "one.wav", "trace"}));
  EXPECT_EQ(dir.Read("msg002.wav"), "test engine\n");
  // Expected twice in the trace, once for each time the template is set.
  const std::string setNumbered = "ttsSetAudio(reader, \"OVTS7AudioFile\", \"" + numbered + "\", 32000, 0, 1, NULL)\n";
  EXPECT_EQ(dir.Read("trace"),
            "ttsGetVersionInfo\n"
            "ttsNewReader(&reader, 0)\n"
            "ttsSetTextEncoding(reader, 4)\n"
            "ttsLoadPersona(reader, \"Serevino\", NULL, 0)\n" +
                setNumbered +
                "ttsRead(reader, \"One\", 0, 0, 0)\n"
                "ttsRead(reader, \"Two\", 0, 0, 0)\n"
                "ttsGetErrorMessage(19)\n"
                "ttsRead(reader, \"Three\", 5, 0, 0)\n"
                "ttsSetAudio(reader, \"OVTS7AudioFile\", \"" + plain + "\", 8000, 1, 2, NULL)\n"
                "ttsRead(reader, \"Four\", 0, 0, 0)\n" +
                setNumbered +
                "ttsRead(reader, \"Five\", 0, 0, 0)\n"
                "ttsRead(reader, \"Six\", 0, 0, 0)\n"
                "ttsDeleteSession(NULL)\n");
}

}  // namespace
