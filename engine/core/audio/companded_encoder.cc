// The encoder of Mu-law and A-law samples, headerless or in WAV: a table
// look-up a sample, where libsndfile spends several times the instructions
// on the same bytes. The codes are libsndfile's (G.711 over the magnitude,
// the sign apart) and the WAV header is the one it writes, so files are the
// same byte for byte whichever encoder wrote them.
#include <sndfile.h>

#include <array>
#include <cstring>
#include <limits>

#include "audio/sample_encoder.h"

namespace orvtts {

namespace {

using CodeTable = std::array<uint8_t, 65536>;  // the code of each sample, indexed by its 16 bits

// The G.711 segment of a magnitude: how many times it can be halved before
// it fits under the first segment's end.
constexpr int Segment(int magnitude, int firstEnd) {
  int segment = 0;
  while (segment < 8 && magnitude > (firstEnd << segment) + ((1 << segment) - 1)) ++segment;
  return segment;
}

// Mu-law of a 14-bit magnitude, with the sign bit set for a positive sample.
constexpr uint8_t MuLawOfMagnitude(int magnitude) {
  constexpr int kBias = 33;
  constexpr int kClip = 8159;
  if (magnitude > kClip) magnitude = kClip;
  magnitude += kBias;
  const int segment = Segment(magnitude, 0x3F);
  if (segment >= 8) return 0x80;
  return static_cast<uint8_t>(((segment << 4) | ((magnitude >> (segment + 1)) & 0xF)) ^ 0xFF);
}

// A-law of a 12-bit magnitude, with the sign bit set for a positive sample.
constexpr uint8_t ALawOfMagnitude(int magnitude) {
  const int value = magnitude * 2;  // as a 13-bit magnitude
  const int segment = Segment(value, 0x1F);
  if (segment >= 8) return 0x7F ^ 0xD5;
  int code = segment << 4;
  code |= segment < 2 ? (value >> 1) & 0xF : (value >> segment) & 0xF;
  return static_cast<uint8_t>(code ^ 0xD5);
}

enum class Law { MuLaw, ALaw };

// A negative sample takes its magnitude's code without the sign bit; the
// magnitude is the sample's, cut to the law's width towards zero. Made at
// compile time: building it at run time would cost more than coding a
// batch of short messages.
constexpr CodeTable MakeTable(Law law) {
  CodeTable table{};
  const int divisor = law == Law::MuLaw ? 4 : 16;
  for (int sample = std::numeric_limits<int16_t>::min(); sample <= std::numeric_limits<int16_t>::max(); ++sample) {
    const int magnitude = (sample >= 0 ? sample : -sample) / divisor;
    const uint8_t code = law == Law::MuLaw ? MuLawOfMagnitude(magnitude) : ALawOfMagnitude(magnitude);
    table[static_cast<uint16_t>(sample)] = sample >= 0 ? code : code & 0x7F;
  }
  return table;
}

constexpr CodeTable kMuLawCodes = MakeTable(Law::MuLaw);
constexpr CodeTable kALawCodes = MakeTable(Law::ALaw);

void PutLittle16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutLittle32(uint8_t* at, uint32_t value) {
  PutLittle16(at, value);
  PutLittle16(at + 2, value >> 16);
}

// RIFF, an 18-byte fmt chunk, a fact chunk with the frame count, then data.
constexpr size_t kWavHeaderSize = 58;
constexpr uint16_t kWavMuLaw = 7;
constexpr uint16_t kWavALaw = 6;

class CompandedEncoder : public SampleEncoder {
 public:
  CompandedEncoder(const CodeTable& table, bool wav, uint16_t wavFormatTag, const AudioFormat& format,
                   BufferedFile* file)
      : table_(table), wav_(wav), wavFormatTag_(wavFormatTag), format_(format), file_(file) {}

  bool Write(std::span<const int16_t> frames) override;
  bool Finish() override;

 private:
  bool WriteWavHeader();

  const CodeTable& table_;
  bool wav_;
  uint16_t wavFormatTag_;
  AudioFormat format_;
  BufferedFile* file_;
  uint64_t bytes_ = 0;  // the coded samples written
};

bool CompandedEncoder::Write(std::span<const int16_t> frames) {
  if (wav_ && bytes_ == 0 && !frames.empty()) {
    // The header's place, filled in by Finish.
    const uint8_t blank[kWavHeaderSize] = {};
    if (file_->Write(blank, sizeof blank) != sizeof blank) return false;
  }
  uint8_t coded[4096];
  for (size_t start = 0; start < frames.size(); start += sizeof coded) {
    const size_t count = std::min(frames.size() - start, sizeof coded);
    const int16_t* samples = frames.data() + start;
#pragma GCC unroll 8
    for (size_t i = 0; i < count; ++i) coded[i] = table_[static_cast<uint16_t>(samples[i])];
    if (file_->Write(coded, count) != count) return false;
  }
  bytes_ += frames.size();
  return true;
}

bool CompandedEncoder::WriteWavHeader() {
  // What the RIFF chunk holds after its size: the sizes must fit in 32 bits.
  const uint64_t riffSize = kWavHeaderSize - 8 + bytes_ + bytes_ % 2;
  if (riffSize > std::numeric_limits<uint32_t>::max()) return Fail("the sound is too long for a WAV file");
  const uint32_t channels = static_cast<uint32_t>(format_.channels);
  const uint32_t rate = static_cast<uint32_t>(format_.sampleRate);
  uint8_t header[kWavHeaderSize];
  std::memcpy(header, "RIFF", 4);
  PutLittle32(header + 4, static_cast<uint32_t>(riffSize));
  std::memcpy(header + 8, "WAVEfmt ", 8);
  PutLittle32(header + 16, 18);
  PutLittle16(header + 20, wavFormatTag_);
  PutLittle16(header + 22, channels);
  PutLittle32(header + 24, rate);
  PutLittle32(header + 28, rate * channels);  // bytes a second
  PutLittle16(header + 32, channels);         // bytes a frame
  PutLittle16(header + 34, 8);                // bits a sample
  PutLittle16(header + 36, 0);                // no extension to the format
  std::memcpy(header + 38, "fact", 4);
  PutLittle32(header + 42, 4);
  PutLittle32(header + 46, static_cast<uint32_t>(bytes_ / channels));
  std::memcpy(header + 50, "data", 4);
  PutLittle32(header + 54, static_cast<uint32_t>(bytes_));
  const off_t end = file_->Tell();
  if (file_->Seek(0, SEEK_SET) != 0 || file_->Write(header, sizeof header) != sizeof header) return false;
  if (bytes_ == 0) return true;
  // A chunk of odd size is followed by a pad byte.
  const uint8_t pad = 0;
  return file_->Seek(end, SEEK_SET) == end && (bytes_ % 2 == 0 || file_->Write(&pad, 1) == 1);
}

bool CompandedEncoder::Finish() { return !wav_ || WriteWavHeader(); }

}  // namespace

bool IsCompandedFormat(int sfFormat) {
  const int major = sfFormat & SF_FORMAT_TYPEMASK;
  const int subtype = sfFormat & SF_FORMAT_SUBMASK;
  return (major == SF_FORMAT_WAV || major == SF_FORMAT_RAW) &&
         (subtype == SF_FORMAT_ULAW || subtype == SF_FORMAT_ALAW);
}

std::unique_ptr<SampleEncoder> NewCompandedEncoder(int sfFormat, const AudioFormat& format, BufferedFile* file) {
  const bool muLaw = (sfFormat & SF_FORMAT_SUBMASK) == SF_FORMAT_ULAW;
  return std::make_unique<CompandedEncoder>(muLaw ? kMuLawCodes : kALawCodes,
                                            (sfFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV,
                                            muLaw ? kWavMuLaw : kWavALaw, format, file);
}

}  // namespace orvtts
