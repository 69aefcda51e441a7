/*
 * Speaks through the registered voices into an output held in memory and judges the sound by what
 * can be measured: rate, length, loudness and the number of writes. No recordings are compared.
 * Each piece of text arrives as one Write, so the count of writes shows how the text was cut.
 */
#include "synthesis/speak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "text/text_decoding.h"
#include "voices/voice_registry.h"

namespace orvtts {
namespace {

// Collects what the synthesizer writes; fails the write numbered failAt.
class CollectingOutput : public AudioOutput {
 public:
  Status Write(const int16_t* samples, size_t count, int sourceRate) override {
    // Counting comes before the comparison, so writes are numbered from 1, the failing one is
    // counted too, and the default of -1 matches none. A failed write leaves the samples and the
    // rate as they were.
    if (++writes == failAt) return Status::Fail(ErrorCode::DiskFull, "disk full");
    rate = sourceRate;
    this->samples.insert(this->samples.end(), samples, samples + count);
    return Status::Ok();
  }
  Status Finish() override { return Status::Ok(); }

  std::vector<int16_t> samples;
  int rate = 0;
  int writes = 0;
  int failAt = -1;
};

const BackendVoice& Voice(const char* name) {
  SpeakingVoice voice;
  Status status = VoiceRegistry::Get().Find(name, "", &voice);
  EXPECT_TRUE(status.ok()) << status.message();
  return *voice.backend;
}

// Loudness in sample units: 3 and -4 give the root of 25 / 2, about 3.5. The sum is a double
// because one full-scale square is already about 2^30, and an int would overflow after a few. No
// samples count as 0, which avoids dividing by zero.
double Rms(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += double(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

// The rate stays 0 until a write succeeds, so check that Speak succeeded before asking for a
// length. 8000 samples last one second at 8000 Hz but half a second at 16000 Hz.
double Seconds(const CollectingOutput& output) { return double(output.samples.size()) / output.rate; }

TEST(Speak, EveryBackendSpeaksAtItsNativeRate) {
  struct Case {
    const char* voice;
    const char* text;
    int rate;
  };
  const Case cases[] = {
      {"rms", "Good morning, everybody.", 16000}, {"kal16", "Good morning, everybody.", 16000},
      {"kal", "Good morning, everybody.", 8000},  {"slt", "Good morning, everybody.", 16000},
      {"awb", "Good morning, everybody.", 16000}, {"de", "Guten Morgen, alle zusammen.", 22050},
      {"it", "Buongiorno a tutti.", 22050},       {"slt-hts", "Good morning, everybody.", 32000},
  };
  for (const Case& c : cases) {
    CollectingOutput output;
    ASSERT_TRUE(Speak(Voice(c.voice), c.text, ReadStyle::Flowing, &output).ok()) << c.voice;
    EXPECT_EQ(output.rate, c.rate) << c.voice;
    EXPECT_GT(Seconds(output), 0.8) << c.voice;
    EXPECT_LT(Seconds(output), 5.0) << c.voice;
    // 300 is about one percent of full scale: enough to tell speech from silence without tying the
    // test to a voice's level.
    EXPECT_GT(Rms(output.samples), 300) << c.voice;
  }
}

TEST(Speak, DurationGrowsWithTheText) {
  CollectingOutput shorter;
  CollectingOutput longer;
  ASSERT_TRUE(Speak(Voice("rms"), "Hello.", ReadStyle::Flowing, &shorter).ok());
  ASSERT_TRUE(Speak(Voice("rms"), "Hello. This sentence is a good deal longer.", ReadStyle::Flowing, &longer).ok());
  EXPECT_GT(Seconds(longer), Seconds(shorter) + 1.0);
}

TEST(Speak, BlankTextGivesAShortSilence) {
  for (const char* text : {"", "   ", " \t\r\n "}) {
    for (ReadStyle style : {ReadStyle::Flowing, ReadStyle::Lines}) {
      CollectingOutput output;
      ASSERT_TRUE(Speak(Voice("kal16"), text, style, &output).ok());
      // Multiplying before dividing keeps the milliseconds from being rounded away: 200 ms would
      // be 16000 * 200 / 1000 = 3200 samples.
      EXPECT_EQ(output.samples.size(), 16000u * kBlankTextSilenceMs / 1000);
      EXPECT_EQ(Rms(output.samples), 0);
    }
  }
}

TEST(Speak, LinesArePausedSentencesFlowingTextIsOnePassage) {
  const std::string text = "Hello world\nGood morning\n\nGood night\n";
  CollectingOutput flowing;
  CollectingOutput lines;
  ASSERT_TRUE(Speak(Voice("kal16"), text, ReadStyle::Flowing, &flowing).ok());
  ASSERT_TRUE(Speak(Voice("kal16"), text, ReadStyle::Lines, &lines).ok());
  // Three spoken lines, each closed by its pause; the empty line adds nothing.
  EXPECT_GT(Seconds(lines), Seconds(flowing) + 3 * kLinePauseMs / 1000.0 - 0.3);
  // A pause goes out in the same write as its line; written apart, the pauses would make it six.
  EXPECT_EQ(lines.writes, 3);
  EXPECT_EQ(flowing.writes, 1);
}

TEST(Speak, SameTextGivesTheSameSamples) {
  // Each voice twice, other voices of every backend in between: nothing of
  // one read may carry over.
  std::map<std::string, std::vector<int16_t>> first;
  for (const char* voice : {"rms", "kal16", "awb", "de", "slt", "slt-hts", "kal", "rms", "it", "kal16", "de",
                            "slt-hts", "awb", "slt", "it", "kal"}) {
    CollectingOutput output;
    ASSERT_TRUE(Speak(Voice(voice), "Determinism matters.", ReadStyle::Flowing, &output).ok());
    // emplace leaves an existing entry alone and returns it, so a voice's first read is stored and
    // its second is compared with that.
    auto [earlier, isFirst] = first.emplace(voice, output.samples);
    if (!isFirst) {
      EXPECT_EQ(earlier->second, output.samples) << voice;
    }
  }
}

TEST(Speak, LongTextIsSpokenPieceByPiece) {
  std::string text;
  while (text.size() < 3 * kMaxPieceBytes) text += "This is one more sentence of a long text. ";
  CollectingOutput output;
  ASSERT_TRUE(Speak(Voice("kal16"), text, ReadStyle::Flowing, &output).ok());
  // At least three times the longest piece cannot fit into fewer than three writes; cuts made
  // earlier, at sentence ends, may add more.
  EXPECT_GE(output.writes, 3);
  EXPECT_GT(Seconds(output), 60);
}

TEST(Speak, AFailedWriteEndsTheReadWithItsError) {
  std::string text;
  while (text.size() < 2 * kMaxPieceBytes) text += "Another sentence. ";
  CollectingOutput output;
  // The text needs at least two pieces, so a read that went on after the error would show a second
  // write.
  output.failAt = 1;
  Status status = Speak(Voice("kal16"), text, ReadStyle::Flowing, &output);
  EXPECT_EQ(status.code(), ErrorCode::DiskFull);
  EXPECT_EQ(output.writes, 1);
}

// Arbitrary bytes, decoded as the engines decode them, must neither crash a
// backend nor make it fail; nor must a word too long for one piece.
TEST(Speak, SurvivesArbitraryInput) {
  // The seed is fixed and the standard defines this generator's sequence, so each run gets the
  // same bytes and a failure can be repeated.
  std::mt19937 random(7);
  std::string junk;
  for (int i = 0; i < 400; ++i) junk.push_back(static_cast<char>(random() % 256));
  for (const char* voice : {"rms", "kal16", "slt-hts", "de"}) {
    CollectingOutput output;
    Status status = Speak(Voice(voice), DecodeTextFile(junk), ReadStyle::Lines, &output);
    EXPECT_TRUE(status.ok()) << voice << ": " << status.message();
    EXPECT_GT(output.samples.size(), 0u);
  }
  // Without a blank or a sentence end the cut falls at the longest piece, leaving 100 bytes for
  // the second write.
  std::string oneLongWord(kMaxPieceBytes + 100, 'x');
  for (const char* voice : {"kal16", "de"}) {
    CollectingOutput output;
    EXPECT_TRUE(Speak(Voice(voice), oneLongWord, ReadStyle::Flowing, &output).ok()) << voice;
    EXPECT_EQ(output.writes, 2) << voice;
  }
}

}  // namespace
}  // namespace orvtts
