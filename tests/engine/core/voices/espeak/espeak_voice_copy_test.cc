// A voice copy loaded without /proc: through a private file that it leaves
// nowhere, giving the same samples each time.
#include "voices/espeak/espeak_voice_copy.h"

#include <dirent.h>
#include <espeak-ng/speak_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "voices/voice_registry.h"

namespace orvtts {
namespace {

std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  DIR* listed = opendir(directory.c_str());
  if (listed == nullptr) return names;
  while (const dirent* entry = readdir(listed)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(listed);
  return names;
}

// The samples of text in the voice copy, loaded through a private file.
std::vector<int16_t> SpokenThroughPrivateFile(const std::string& text) {
  std::string why;
  EXPECT_TRUE(LoadVoiceCopyThroughPrivateFile("language en\nspeed 100\nflutter 0\nroughness 8\n", &why)) << why;
  std::vector<int16_t> samples;
  EXPECT_EQ(espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples),
            EE_OK);
  return samples;
}

TEST(EspeakVoiceCopy, APrivateFileLoadsTheSameVoiceEachTimeAndIsRemoved) {
  SpeakingVoice voice;  // starts eSpeak NG
  ASSERT_TRUE(VoiceRegistry::Get().Find("en-us", "", &voice).ok());
  // A directory of the test's own, in lower case as eSpeak NG needs it.
  const std::string parent = "/tmp/sbm-voice-copy-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(parent.c_str(), 0700), 0);
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before != nullptr ? before : "";
  setenv("TMPDIR", parent.c_str(), 1);

  const std::vector<int16_t> first = SpokenThroughPrivateFile("Hello there.");
  const std::vector<int16_t> second = SpokenThroughPrivateFile("Hello there.");
  EXPECT_FALSE(first.empty());
  EXPECT_TRUE(first == second);
  EXPECT_EQ(Entries(parent), std::vector<std::string>{});

  if (before != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  rmdir(parent.c_str());
}

}  // namespace
}  // namespace orvtts
