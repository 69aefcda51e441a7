/*
 * Looks voices up by name and language in the shared registry and checks which backend voice
 * answers and which language it will speak. A name may be a persona or a backend's own voice, and
 * the language may be empty. The failing lookups check that the error code tells an unknown name
 * from an unknown language.
 */
#include "voices/voice_registry.h"

#include <gtest/gtest.h>

#include <string>

namespace orvtts {
namespace {

struct FindCase {
  const char* name;
  // Empty leaves the choice of language to the voice found.
  const char* language;
  const char* backend;      // "Flite", "HTS" or "eSpeak NG"
  const char* backendVoice;
  const char* speaks;       // the language the voice then speaks
};

TEST(VoiceRegistry, FindsPersonasAndBackendVoicesByName) {
  // Case does not matter in names or languages, and "EN_us" is taken as "en-us". Asking for a
  // language the named voice lacks moves to eSpeak NG: "Serevino" with "de" gives its "de" voice.
  const FindCase cases[] = {
      {"Narvo", "", "Flite", "rms", "en-us"},
      {"SEREVINO", "", "HTS", "slt-hts", "en-us"},
      {"Serevino", "en", "HTS", "slt-hts", "en"},
      {"narvo", "en", "Flite", "rms", "en"},
      {"Narvo", "EN_us", "Flite", "rms", "en-us"},
      {"Serevino", "de", "eSpeak NG", "de", "de"},
      {"Narvo", "en-gb", "eSpeak NG", "en-gb", "en-gb"},
      {"Serevino", "de-AT", "eSpeak NG", "de", "de-at"},  // German stands in for a missing variant
      {"rms", "", "Flite", "rms", "en-us"},
      {"Kal", "", "Flite", "kal", "en-us"},
      {"awb", "", "Flite", "awb", "en-us"},
      {"SLT-HTS", "", "HTS", "slt-hts", "en-us"},
      {"slt-hts", "de", "eSpeak NG", "de", "de"},
      {"slt", "it", "eSpeak NG", "it", "it"},
      {"de", "", "eSpeak NG", "de", "de"},
      {"IT", "", "eSpeak NG", "it", "it"},
      {"en-us", "", "eSpeak NG", "en-us", "en-us"},
      {"gmw/de", "", "eSpeak NG", "de", "de"},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.language);
    SpeakingVoice voice;
    Status status = VoiceRegistry::Get().Find(c.name, c.language, &voice);
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(voice.backend->backend(), c.backend);
    EXPECT_EQ(voice.backend->name(), c.backendVoice);
    // May differ from the backend voice's name: "de-AT" is spoken by "de" but stays "de-at" here.
    EXPECT_EQ(voice.language, c.speaks);
  }
}

TEST(VoiceRegistry, PersonasUseDifferentVoices) {
  SpeakingVoice narvo;
  SpeakingVoice serevino;
  ASSERT_TRUE(VoiceRegistry::Get().Find("Narvo", "", &narvo).ok());
  ASSERT_TRUE(VoiceRegistry::Get().Find("Serevino", "", &serevino).ok());
  // Compares the backend pointers, so two personas sharing one voice would fail.
  EXPECT_NE(narvo.backend, serevino.backend);
}

TEST(VoiceRegistry, UnknownNamesAreErrorsNamingThem) {
  SpeakingVoice voice;
  Status status = VoiceRegistry::Get().Find("Nobody", "", &voice);
  EXPECT_EQ(status.code(), ErrorCode::Voice);
  EXPECT_EQ(status.message(), "unknown voice or persona \"Nobody\"\n");

  status = VoiceRegistry::Get().Find("", "", &voice);
  EXPECT_EQ(status.code(), ErrorCode::Voice);

  // The name is known here, so the error is about the language and names both.
  status = VoiceRegistry::Get().Find("Serevino", "xx-klingon", &voice);
  EXPECT_EQ(status.code(), ErrorCode::Language);
  EXPECT_EQ(status.message(), "unknown language \"xx-klingon\" for voice \"Serevino\"\n");
}

}  // namespace
}  // namespace orvtts
