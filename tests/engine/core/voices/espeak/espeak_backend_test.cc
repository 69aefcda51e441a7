#include "voices/espeak/espeak_backend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "voices/voice_registry.h"

namespace orvtts {
namespace {

std::vector<int16_t> Samples(const char* voiceName, const std::string& text) {
  SpeakingVoice voice;
  Status found = VoiceRegistry::Get().Find(voiceName, "", &voice);
  EXPECT_TRUE(found.ok()) << found.message();
  std::vector<int16_t> samples;
  if (!found.ok()) return samples;
  EXPECT_EQ(voice.backend->backend(), "eSpeak NG") << voiceName;
  Status spoken = voice.backend->Synthesize(text, &samples);
  EXPECT_TRUE(spoken.ok()) << spoken.message();
  return samples;
}

// eSpeak NG carries state from one text to the next: the pitch periods it
// counts for roughness and trills, the pre-pauses left in its phoneme list,
// the speed of the last voice file that named one. None of it may change how
// a text sounds. Two voices of their own speeds (ru 95, jbo 80) come between,
// so a speed left over shows whatever the earlier tests loaded.
TEST(EspeakVoice, SameTextGivesTheSameSamplesBeforeAndAfterOtherTexts) {
  struct Case {
    const char* voice;
    const char* text;
    const char* other;  // longer, more clauses, in the same voice
  };
  const Case cases[] = {
      {"en-us", "Hello.", "Good day to you, sir; one, two, three!"},
      {"de", "Hallo, wie geht es?", "Guten Tag. Der Zug f\xC3\xA4hrt um 12:45 Uhr ab."},
      {"it", "Ciao.", "Buongiorno a tutti, uno, due, tre."},
      {"fr", "Bonjour.", "Comment allez-vous? Un, deux, trois."},
      {"es", "El perro.", "Roberto corre r\xC3\xA1pido por la carretera, con el perro."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voice);
    const std::vector<int16_t> first = Samples(c.voice, c.text);
    ASSERT_FALSE(first.empty());
    Samples(c.voice, c.other);
    EXPECT_TRUE(Samples(c.voice, c.text) == first) << "after another text";
    Samples("ru", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBA\xD0\xB0\xD0\xBA \xD0\xB4\xD0\xB5\xD0\xBB\xD0\xB0?");
    EXPECT_TRUE(Samples(c.voice, c.text) == first) << "after ru";
    Samples("jbo", "coi rodo");
    EXPECT_TRUE(Samples(c.voice, c.text) == first) << "after jbo";
    EXPECT_TRUE(Samples(c.voice, c.text) == first) << "twice in a row";
  }
}

}  // namespace
}  // namespace orvtts
