/*
 * Plays signals through the sound card output into an ALSA device that records to a file, then
 * compares the recording with what was written. Each test first makes a temporary directory, then
 * an AlsaConfiguration naming a device, and only then opens the card, because the configuration
 * has to be in place when ALSA looks up "default". Recordings are read back after Finish while the
 * card is still open, so they show what Finish itself guarantees. The last test names an absent
 * card and checks the error instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio_output.h"
#include "temp_dir.h"
#include "test_signal.h"

namespace orvtts {
namespace {

// Points ALSA at a configuration of the test's own for as long as it lives.
class AlsaConfiguration {
 public:
  // The variable belongs to the whole process and replaces ALSA's usual configuration, so text
  // must define everything the test opens, and only one of these should be alive at a time: the
  // first one destroyed unsets it for both.
  AlsaConfiguration(const TempDir& tmp, const std::string& text) {
    tmp.Write("asound.conf", text);
    ::setenv("ALSA_CONFIG_PATH", tmp.File("asound.conf").c_str(), 1);
  }
  ~AlsaConfiguration() { ::unsetenv("ALSA_CONFIG_PATH"); }
};

// A "default" device that records what it plays, as raw bytes, in path.
std::string RecordingDevice(const std::string& path) {
  // The null slave discards the sound, so no hardware is needed, and the "!" replaces any earlier
  // definition of default instead of merging with it.
  return "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" + path +
         "\"\n  format \"raw\"\n}\n";
}

std::vector<int16_t> Recorded(const TempDir& tmp, const std::string& name) {
  std::string bytes = tmp.Read(name);
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Low byte first. The unsigned casts stop a byte of 0x80 or more from spreading its sign over
    // the other: 0x80 0x01 gives 0x0180, which is 384.
    samples[i] = static_cast<int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                      static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  return samples;
}

TEST(SoundCardOutput, PlaysEverythingBeforeFinishReturnsAndStaysOpen) {
  TempDir tmp;
  AlsaConfiguration alsa(tmp, RecordingDevice(tmp.File("played.raw")));
  std::unique_ptr<AudioOutput> card;
  // The coding describes files; the card plays linear samples.
  ASSERT_TRUE(OpenSoundCardOutput(Format(16000, Coding::MuLaw, 1), &card).ok());
  std::vector<int16_t> first = Sine(16000, 4000);
  ASSERT_TRUE(card->Write(first.data(), first.size(), 16000).ok());
  ASSERT_TRUE(card->Finish().ok());
  EXPECT_EQ(Recorded(tmp, "played.raw"), first);

  std::vector<int16_t> second = Sine(16000, 1234);
  ASSERT_TRUE(card->Write(second.data(), second.size(), 16000).ok());
  ASSERT_TRUE(card->Finish().ok());
  std::vector<int16_t> both = first;
  both.insert(both.end(), second.begin(), second.end());
  // One unbroken recording of 4000 + 1234 = 5234 samples: the second write continues on the same
  // open device.
  EXPECT_EQ(Recorded(tmp, "played.raw"), both);
}

TEST(SoundCardOutput, PlaysResampledStereo) {
  TempDir tmp;
  AlsaConfiguration alsa(tmp, RecordingDevice(tmp.File("played.raw")));
  std::unique_ptr<AudioOutput> card;
  ASSERT_TRUE(OpenSoundCardOutput(Format(8000, Coding::Linear16, 2), &card).ok());
  std::vector<int16_t> samples = Sine(22050, 22050);
  ASSERT_TRUE(card->Write(samples.data(), samples.size(), 22050).ok());
  ASSERT_TRUE(card->Finish().ok());
  std::vector<int16_t> played = Recorded(tmp, "played.raw");
  // One second in gives 8000 frames of two samples; the tolerance of 2 is one frame.
  EXPECT_NEAR(static_cast<double>(played.size()), 2 * 8000, 2);
  for (size_t i = 0; i + 1 < played.size(); i += 2) ASSERT_EQ(played[i], played[i + 1]);
}

// Each read starts afresh, so each takes over its resampling ahead: two reads
// played plainly, then the same two resampled ahead, sound alike.
TEST(SoundCardOutput, PlaysAResamplingAheadTakenOverAsItsOwn) {
  TempDir tmp;
  AlsaConfiguration alsa(tmp, RecordingDevice(tmp.File("played.raw")));
  std::unique_ptr<AudioOutput> card;
  ASSERT_TRUE(OpenSoundCardOutput(Format(8000, Coding::Linear16, 2), &card).ok());
  const std::vector<int16_t> reads[] = {Sine(16000, 7001), Sine(16000, 3000)};
  for (bool ahead : {false, true}) {
    for (const std::vector<int16_t>& samples : reads) {
      ResampledStart start = ahead ? ResampleAhead(samples, 16000, 8000) : ResampledStart();
      ASSERT_TRUE(card->WriteResampledAhead(samples.data(), samples.size(), 16000, &start).ok());
      // Holds in both rounds: a default start has no resampler, and one resampled ahead has been
      // taken over by the card.
      EXPECT_EQ(start.resampler, nullptr);
      ASSERT_TRUE(card->Finish().ok());
    }
  }
  const std::vector<int16_t> played = Recorded(tmp, "played.raw");
  const size_t half = played.size() / 2;
  // Halving the rate and doubling the channels cancel out, so each round records about as many
  // samples as it was given, within a frame per read.
  EXPECT_NEAR(static_cast<double>(half), 7001 + 3000, 4);
  EXPECT_TRUE(std::equal(played.begin(), played.begin() + half, played.begin() + half, played.end()));
}

TEST(SoundCardOutput, ReportsAMissingDeviceSilently) {
  TempDir tmp;
  AlsaConfiguration alsa(tmp, "pcm.!default {\n  type hw\n  card 9\n}\n");
  // Whatever ALSA would say on standard error goes to a file we can inspect.
  std::fflush(stderr);
  // Keeps the real standard error so it can be put back. The descriptor is redirected, not just
  // the stream, to catch output written either way.
  int savedError = ::dup(2);
  std::FILE* captured = std::fopen(tmp.File("stderr").c_str(), "w");
  ::dup2(::fileno(captured), 2);
  std::unique_ptr<AudioOutput> card;
  Status status = OpenSoundCardOutput(Format(16000, Coding::Linear16, 1), &card);
  std::fflush(stderr);
  ::dup2(savedError, 2);
  ::close(savedError);
  std::fclose(captured);

  // The checks wait until standard error is restored, so a failing one cannot leave it redirected.
  EXPECT_EQ(status.code(), ErrorCode::SoundCard);
  EXPECT_EQ(status.message().rfind("cannot open the sound card: ", 0), 0u) << status.message();
  EXPECT_EQ(status.message().back(), '\n');
  EXPECT_EQ(card, nullptr);
  EXPECT_EQ(tmp.Read("stderr"), "");
}

}  // namespace
}  // namespace orvtts
