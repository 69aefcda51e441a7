/*
 * Checks the companded encoder against libsndfile byte for byte. Encoded sends the same samples
 * through one encoder or the other, each writing into a BufferedFile, and returns what the file
 * then holds. The first test takes libsndfile's bytes for a signal written in one call as the
 * reference and asks the same bytes of NewCompandedEncoder for several piece sizes. A failure
 * comes back as text in the same string, so it shows as a mismatch with its reason printed. The
 * second test pins down which formats IsCompandedFormat takes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/sample_encoder.h"
#include "temp_dir.h"

namespace orvtts {
namespace {

// The bytes an encoder gives frames written in pieces of at most piece
// samples, or where it fails, what it said.
std::string Encoded(bool ours, int sfFormat, const AudioFormat& format, const std::vector<int16_t>& frames,
                    size_t piece, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot open " + path;
  std::string bytes;
  {
    BufferedFile file(fd);
    // Declared after file, so an early return destroys the encoder first, while the file it points
    // to still exists.
    std::unique_ptr<SampleEncoder> encoder;
    std::string reason;
    if (ours) {
      encoder = NewCompandedEncoder(sfFormat, format, &file);
    } else if (!OpenSoundFileEncoder(sfFormat, format, &file, &encoder, &reason)) {
      return "libsndfile refused: " + reason;
    }
    for (size_t start = 0; start < frames.size(); start += piece) {
      const size_t count = std::min(piece, frames.size() - start);
      if (!encoder->Write({frames.data() + start, count})) return "write failed: " + encoder->reason();
    }
    if (!encoder->Finish()) return "finish failed: " + encoder->reason();
    encoder.reset();
    // pread goes to the descriptor and sees nothing that is still buffered, so the flush has to
    // come first.
    if (!file.Flush()) return "flush failed";
    const off_t length = file.Length();
    bytes.resize(static_cast<size_t>(length));
    if (::pread(fd, bytes.data(), bytes.size(), 0) != length) return "cannot read back";
  }
  return bytes;
}

// Every 16-bit value, then a ramp over the range, so that each code and the
// ends of the range show, in a file longer than the buffered window.
std::vector<int16_t> EveryValue() {
  std::vector<int16_t> samples;
  // The counter is an int because an int16_t could not go past 32767 to end the loop.
  for (int value = -32768; value <= 32767; ++value) samples.push_back(static_cast<int16_t>(value));
  // Steps of 3277 wrap round about every 20 samples: -32768, -29491, and at i = 20, 65540 % 65536
  // - 32768 = -32764.
  for (int i = 0; i < 20000; ++i) samples.push_back(static_cast<int16_t>(i * 3277 % 65536 - 32768));
  return samples;
}

TEST(CompandedEncoder, GivesLibsndfilesBytesForEveryLawContainerAndLength) {
  TempDir tmp;
  const std::vector<int16_t> every = EveryValue();
  struct Case {
    int sfFormat;
    const char* name;
  };
  const Case kFormats[] = {
      {SF_FORMAT_WAV | SF_FORMAT_ULAW, "WAV Mu-law"},
      {SF_FORMAT_WAV | SF_FORMAT_ALAW, "WAV A-law"},
      {SF_FORMAT_RAW | SF_ENDIAN_LITTLE | SF_FORMAT_ULAW, "headerless Mu-law"},
      {SF_FORMAT_RAW | SF_ENDIAN_LITTLE | SF_FORMAT_ALAW, "headerless A-law"},
  };
  // Lengths in samples: none, an odd number (WAV pads its data), and all.
  const size_t kLengths[] = {0, 1, 6, 7, every.size()};
  for (const Case& tested : kFormats) {
    for (int channels : {1, 2}) {
      for (int rate : {8000, 44100}) {
        for (size_t length : kLengths) {
          // Counts samples, cut to whole frames: a length of 7 gives 7 in mono and 6 in stereo,
          // and a length of 1 gives none in stereo.
          const size_t frames = length / channels * channels;
          const std::vector<int16_t> samples(every.begin(), every.begin() + static_cast<ptrdiff_t>(frames));
          // The coding stays MuLaw in the A-law cases too, so only sfFormat tells the two laws
          // apart.
          const AudioFormat format{rate, Coding::MuLaw, channels};
          const std::string expected =
              Encoded(false, tested.sfFormat, format, samples, samples.size() + 1, tmp.File("libsndfile"));
          SCOPED_TRACE(std::string(tested.name) + ", " + std::to_string(channels) + " channels, " +
                       std::to_string(rate) + " Hz, " + std::to_string(frames) + " samples");
          ASSERT_GE(expected.size(), frames) << expected;
          // The pieces of 1000 and 2 are even, so a stereo frame is not split between two calls.
          for (size_t piece : {samples.size() + 1, size_t{1000}, size_t{2}}) {
            EXPECT_EQ(Encoded(true, tested.sfFormat, format, samples, piece, tmp.File("ours")), expected)
                << "written in pieces of " << piece;
          }
        }
      }
    }
  }
}

TEST(CompandedEncoder, TakesMuLawAndALawInWavAndHeaderlessOnly) {
  EXPECT_TRUE(IsCompandedFormat(SF_FORMAT_WAV | SF_FORMAT_ULAW));
  EXPECT_TRUE(IsCompandedFormat(SF_FORMAT_RAW | SF_ENDIAN_LITTLE | SF_FORMAT_ALAW));
  EXPECT_FALSE(IsCompandedFormat(SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  EXPECT_FALSE(IsCompandedFormat(SF_FORMAT_AU | SF_FORMAT_ULAW));
  EXPECT_FALSE(IsCompandedFormat(SF_FORMAT_AIFF | SF_FORMAT_ALAW));
  EXPECT_FALSE(IsCompandedFormat(SF_FORMAT_WAV | SF_FORMAT_GSM610));
}

}  // namespace
}  // namespace orvtts
