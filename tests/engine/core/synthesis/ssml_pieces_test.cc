#include "synthesis/ssml_pieces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "synthesis/speak.h"
#include "voices/voice_registry.h"

namespace orvtts {
namespace {

// Speaks 100 ms of silence, 10 ms of tone for every byte, then 300 ms of
// silence, at 8000 Hz: edges a break must trim are plain to see.
class EdgeVoice : public BackendVoice {
 public:
  EdgeVoice() : BackendVoice("edge", "test", {"en-us"}) {}
  int sampleRate() const override { return 8000; }

 protected:
  Status SynthesizeAtNativeLevel(const std::string& text, std::vector<int16_t>* samples) const override {
    samples->insert(samples->end(), 800, int16_t{0});
    for (size_t i = 0; i < text.size() * 80; ++i) samples->push_back(i % 2 == 0 ? 5000 : -5000);
    samples->insert(samples->end(), 2400, int16_t{0});
    return Status::Ok();
  }
};

class CollectingOutput : public AudioOutput {
 public:
  Status Write(const int16_t* samples, size_t count, int) override {
    this->samples.insert(this->samples.end(), samples, samples + count);
    ++writes;
    return Status::Ok();
  }
  Status Finish() override { return Status::Ok(); }
  std::vector<int16_t> samples;
  int writes = 0;
};

// The lengths of the runs of silence and of sound, in ms at 8000 Hz, in order.
std::vector<int> Stretches(const std::vector<int16_t>& samples) {
  std::vector<int> stretches;
  size_t start = 0;
  for (size_t i = 1; i <= samples.size(); ++i) {
    if (i == samples.size() || (samples[i] == 0) != (samples[start] == 0)) {
      stretches.push_back(static_cast<int>((i - start) / 8));
      start = i;
    }
  }
  return stretches;
}

std::vector<int16_t> Spoken(const BackendVoice& voice, const std::string& text, Status* status = nullptr) {
  CollectingOutput output;
  SynthesisPool pool(1, 1 << 20);
  Status spoken = Speak(voice, text, ReadStyle::Flowing, &output, &pool);
  if (status != nullptr) *status = spoken;
  EXPECT_TRUE(status != nullptr || spoken.ok()) << spoken.message();
  return output.samples;
}

// A break's pause stands where the voice's silences met, 10 ms of each kept
// beside the speech; edges away from breaks keep the voice's own.
TEST(SsmlPieces, ABreakTakesThePlaceOfTheVoicesSilence) {
  EdgeVoice voice;
  struct Case {
    const char* ssml;
    std::vector<int> stretches;
  } cases[] = {
      {"<speak>ab<break time=\"500ms\"/>c</speak>", {100, 20, 520, 10, 300}},
      {"<speak><s>ab</s><s>c</s></speak>", {100, 20, 400, 10, 300}},
      {"<speak><break time=\"1s\"/>ab<break time=\"0ms\"/></speak>", {1010, 20, 10}},
      {"<speak>ab<break/><break strength=\"weak\"/>c</speak>", {100, 20, 670, 10, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ssml);
    EXPECT_EQ(Stretches(Spoken(voice, c.ssml)), c.stretches);
  }
}

TEST(SsmlPieces, RefusedMarkupWritesNothing) {
  EdgeVoice voice;
  CollectingOutput output;
  SynthesisPool pool(1, 1 << 20);
  Status status = Speak(voice, "<speak>one <audio src=\"a.wav\"/></speak>", ReadStyle::Flowing, &output, &pool);
  EXPECT_EQ(status.code(), ErrorCode::Markup);
  EXPECT_EQ(status.message(), "SSML markup, column 12: <audio> is not supported\n");
  EXPECT_EQ(output.writes, 0);
}

// What is not SSML is cut as it always was; SSML without markup inside is
// cut as flowing text is, long texts included.
TEST(SsmlPieces, TextWithoutMarkupMakesThePiecesOfPlainText) {
  EdgeVoice voice;
  std::string longText;
  for (int i = 0; i < 300; ++i) longText += "Sentence " + std::to_string(i) + " is here.\n";
  struct Case {
    std::string text;
    ReadStyle style;
    std::string plain;  // what it is cut as
  } cases[] = {
      {"<3 for our staff\n<Press> one", ReadStyle::Lines, "<3 for our staff\n<Press> one"},
      {longText, ReadStyle::Lines, longText},
      {"<speak>" + longText + "</speak>", ReadStyle::Lines, longText},
  };
  for (const Case& c : cases) {
    std::vector<MessagePiece> pieces;
    ASSERT_TRUE(ReadMessagePieces(voice, c.text, c.style, &pieces).ok());
    const std::vector<MessagePiece> plain =
        CutIntoPieces(c.plain, c.text.compare(0, 6, "<speak") == 0 ? ReadStyle::Flowing : c.style);
    ASSERT_EQ(pieces.size(), plain.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].text, plain[i].text);
      EXPECT_EQ(pieces[i].pauseAfterMs, plain[i].pauseAfterMs);
      EXPECT_TRUE(pieces[i].runs.empty());
    }
  }
}

const BackendVoice& Voice(const char* name) {
  SpeakingVoice voice;
  Status status = VoiceRegistry::Get().Find(name, "", &voice);
  EXPECT_TRUE(status.ok()) << status.message();
  return *voice.backend;
}

// <speak>X</speak> is X, to the byte, on a voice of each family.
TEST(SsmlPieces, SpeakAroundTextGivesTheTextsSamples) {
  const std::string text = "Call 101 on 05/11/2027, Dr. Smith & co. \xE2\x80\x9Cnow\xE2\x80\x9D.";
  for (const char* name : {"kal16", "rms", "slt-hts", "en-us"}) {
    SCOPED_TRACE(name);
    const BackendVoice& voice = Voice(name);
    const std::vector<int16_t> plain = Spoken(voice, text);
    ASSERT_FALSE(plain.empty());
    const std::string escaped = "Call 101 on 05/11/2027, Dr. Smith &amp; co. \xE2\x80\x9Cnow\xE2\x80\x9D.";
    for (const std::string& ssml :
         {"<speak>" + escaped + "</speak>",
          "<?xml version=\"1.0\"?>\n<speak version=\"1.1\" xmlns=\"http://www.w3.org/2001/10/synthesis\" "
          "xml:lang=\"en-US\"><s>" + escaped + "</s><mark name=\"end\"/></speak>"}) {
      EXPECT_TRUE(Spoken(voice, ssml) == plain) << ssml;
    }
  }
}

// A piece in another language is said by that language's voice, at the
// message voice's rate.
TEST(SsmlPieces, ALanguageSpanIsSaidByItsVoice) {
  const BackendVoice& voice = Voice("kal16");
  std::vector<MessagePiece> pieces;
  ASSERT_TRUE(ReadMessagePieces(voice, "<speak>Hello <lang xml:lang=\"de\">Guten Tag</lang></speak>",
                                ReadStyle::Flowing, &pieces).ok());
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].voice, nullptr);
  ASSERT_NE(pieces[1].voice, nullptr);
  EXPECT_TRUE(pieces[1].voice->Speaks("de"));
  std::vector<int16_t> samples;
  ASSERT_TRUE(RenderPiece(voice, pieces[1], &samples).ok());
  std::vector<int16_t> own;
  ASSERT_TRUE(pieces[1].voice->Synthesize("Guten Tag", &own).ok());
  const double ratio = double(samples.size()) / own.size();
  EXPECT_NEAR(ratio, double(voice.sampleRate()) / pieces[1].voice->sampleRate(), 0.01);

  Status status = ReadMessagePieces(voice, "<speak><lang xml:lang=\"xx\">?</lang></speak>", ReadStyle::Flowing,
                                    &pieces);
  EXPECT_EQ(status.code(), ErrorCode::Language);
  EXPECT_TRUE(pieces.empty());
}

}  // namespace
}  // namespace orvtts
