#include "voices/flite/punctuation_runs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "voices/voice_registry.h"

namespace orvtts {
namespace {

const char kMarks[] = "\"'`.,:;!?(){}[]";  // usenglish's closing punctuation

std::string Repeated(const std::string& unit, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += unit;
  return text;
}

TEST(PunctuationRuns, RunsUpToTheBoundStayAsTheyAre) {
  std::string unused = "untouched";
  for (const std::string& text : {std::string("Hello, world!"), std::string("Wait...") + Repeated(")", 57),
                                  Repeated("?", kMaxPunctuationRun), std::string("a - b -- c ... d")}) {
    EXPECT_FALSE(BoundPunctuationRuns(text, kMarks, &unused)) << text;
  }
  EXPECT_EQ(unused, "untouched");
}

struct LongRunCase {
  std::string text;
  std::string expected;
};

TEST(PunctuationRuns, LongRunsKeepTheirEndsAndEveryMarkTheyHeld) {
  const std::string half = Repeated(")", kMaxPunctuationRun / 2);
  const LongRunCase cases[] = {
      {"x" + Repeated(")", 1023), "x" + half + half},
      {"Stop" + Repeated(".", 1020) + " now", "Stop" + Repeated(".", kMaxPunctuationRun) + " now"},
      // The question mark and the comma in the middle stay, once each, in order.
      {"Why" + Repeated(")", 100) + "?,?" + Repeated(")", 100), "Why" + half + "?," + half},
      // Two runs, each bounded; the text between them is kept.
      {Repeated("!", 200) + " and " + Repeated(";", 65), Repeated("!", kMaxPunctuationRun) + " and " +
                                                            Repeated(";", kMaxPunctuationRun)},
  };
  for (const LongRunCase& c : cases) {
    std::string bounded;
    ASSERT_TRUE(BoundPunctuationRuns(c.text, kMarks, &bounded)) << c.text;
    EXPECT_EQ(bounded, c.expected);
  }
}

// The longest runs a message line may hold (1024 bytes), through every voice
// that Flite's tokenizer reads for: under AddressSanitizer these wrote past
// Flite's token buffer.
TEST(PunctuationRuns, EveryEnglishVoiceSpeaksTheLongestRunsALineHolds) {
  const std::string lines[] = {
      Repeated(")", 1024),
      "x" + Repeated("]", 1023),
      "Wait" + Repeated(".", 1020),  // 340 ellipses, made plain
      "Really" + Repeated("?!", 509),
  };
  for (const char* name : {"kal", "kal16", "rms", "slt", "awb", "slt-hts"}) {
    SpeakingVoice voice;
    ASSERT_TRUE(VoiceRegistry::Get().Find(name, "", &voice).ok()) << name;
    for (const std::string& line : lines) {
      std::vector<int16_t> samples;
      Status status = voice.backend->Synthesize(line, &samples);
      EXPECT_TRUE(status.ok()) << name << ": " << status.message();
    }
  }
}

}  // namespace
}  // namespace orvtts
