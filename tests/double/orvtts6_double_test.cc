/*
 * Drives the generation-6 double through its C interface and compares the whole trace file with
 * the expected text. One test walks through a session with a spoken file, a failed read and a
 * foreign handle; the other has the instance refused. The environment must be set before the first
 * engine call of a test, while the double's call counts and last failure are static and carry over
 * between tests in one process.
 */
#include <OrvTTS6.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "temp_dir.h"

namespace {

// Points the double at a fresh trace file and clears the other settings.
void UseEnvironment(const TempDir& dir, const char* fail, const char* message, const char* version) {
  setenv("ORVTTS_TRACE", dir.File("trace").c_str(), 1);
  // A null value unsets the variable, which is not the same as setting it to "": an empty message
  // or version would still replace the double's own text.
  auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
  set("ORVTTS_FAIL", fail);
  set("ORVTTS_MESSAGE", message);
  set("ORVTTS_VERSION", version);
}

TEST(OrvTTS6Double, TracesCallsFailsTheScriptedReadAndCompletesOnlySpokenFiles) {
  TempDir dir;
  // ttsRead#2 hits the read of "Second", provided no earlier test in the process has called
  // ttsRead. ttsNewVoice#9 does not come due here, so the first ttsNewVoice must succeed.
  UseEnvironment(dir, "ttsRead#2=17,ttsNewVoice#9=4", nullptr, "Engine 6.1\nBuild 7");
  const std::string first = dir.File("msg000.wav"), second = dir.File("msg001.wav");

  char version[TTS6_VERSION_BUFFER_SIZE] = "";
  EXPECT_EQ(ttsGetVersionInfo(version), 0);
  EXPECT_STREQ(version, "Engine 6.1\nBuild 7");
  TTS6Instance inst = nullptr;
  TTS6Voice voice = nullptr;
  ASSERT_EQ(ttsNewInstance(&inst, nullptr, nullptr), 0);
  ASSERT_EQ(ttsNewVoice(&voice, inst, "Narvo", 16000, "l"), 0);

  EXPECT_EQ(ttsSetAudio(inst, TTS6_AUDIO_FILE, first.c_str(), "l", 0), 0);
  // Mixes the kinds of byte that the trace treats differently: those with a named escape, control
  // bytes shown in hex, and UTF-8 that passes unchanged.
  EXPECT_EQ(ttsRead(inst, "Say \"hi\"\t\\ \x01\x7f caf\xc3\xa9\r\n", 1, 0, 0, 2), 0);
  EXPECT_EQ(ttsSetAudio(inst, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(dir.Read("msg000.wav"), "test engine\n");

  EXPECT_EQ(ttsSetAudio(inst, TTS6_AUDIO_FILE, second.c_str(), "l", 0), 0);
  EXPECT_EQ(ttsRead(inst, "Second", 1, 0, 0, 2), 17);
  EXPECT_STREQ(ttsGetError(inst), "ttsRead failed\n");
  // Completing the destination now creates no file, because setting it cleared the success left by
  // the first read and its own read failed.
  EXPECT_EQ(ttsSetAudio(inst, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_FALSE(dir.Exists("msg001.wav"));

  // The address of version is a handle the double did not issue, so the trace shows "?", yet the
  // call succeeds.
  EXPECT_EQ(ttsSetAudio(reinterpret_cast<TTS6Instance>(version), TTS6_AUDIO_BOARD, nullptr, "u", 0), 0);
  EXPECT_EQ(ttsDeleteSession(nullptr), 0);

  EXPECT_EQ(dir.Read("trace"),
            "ttsGetVersionInfo\n"
            "ttsNewInstance(&inst, NULL, NULL)\n"
            "ttsNewVoice(&voice, inst, \"Narvo\", 16000, \"l\")\n"
            "ttsSetAudio(inst, \"OrvAudioFile\", \"" + first + "\", \"l\", 0)\n"
            "ttsRead(inst, \"Say \\\"hi\\\"\\t\\\\ \\x01\\x7f caf\xc3\xa9\\r\\n\", 1, 0, 0, 2)\n"
            "ttsSetAudio(inst, NULL, NULL, NULL, 0)\n"
            "ttsSetAudio(inst, \"OrvAudioFile\", \"" + second + "\", \"l\", 0)\n"
            "ttsRead(inst, \"Second\", 1, 0, 0, 2)\n"
            "ttsGetError(inst)\n"
            "ttsSetAudio(inst, NULL, NULL, NULL, 0)\n"
            "ttsSetAudio(?, \"OrvAudioBoard\", NULL, \"u\", 0)\n"
            "ttsDeleteSession(NULL)\n");
}

TEST(OrvTTS6Double, RefusedInstanceLeavesItsTraceLineAndTheChosenMessage) {
  TempDir dir;
  UseEnvironment(dir, "ttsNewInstance=3", "No licence for this host\n", nullptr);

  TTS6Instance inst = nullptr;
  EXPECT_EQ(ttsNewInstance(&inst, nullptr, nullptr), 3);
  EXPECT_EQ(inst, nullptr);
  // The chosen message takes the place of "ttsNewInstance failed". As inst is still null, its
  // trace line shows "?" as well.
  EXPECT_STREQ(ttsGetError(inst), "No licence for this host\n");
  EXPECT_EQ(dir.Read("trace"), "ttsNewInstance(&inst, NULL, NULL)\nttsGetError(?)\n");
}

}  // namespace
