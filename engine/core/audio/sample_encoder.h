// SampleEncoder: turns a destination's interleaved 16-bit frames into the
// bytes of its sound file, written into a BufferedFile. One per file format
// library: libsndfile, Ogg Opus, Ogg Vorbis, G.722, and a table of ours for
// Mu-law and A-law samples headerless or in WAV. Every encoder gives the
// same bytes for the same frames, however they are cut into writes, and
// nothing that changes from run to run or from machine to machine.
#ifndef ORVTTS_CORE_AUDIO_SAMPLE_ENCODER_H
#define ORVTTS_CORE_AUDIO_SAMPLE_ENCODER_H

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "audio/audio_format.h"
#include "audio/buffered_file.h"
#include "audio/file_formats.h"

namespace orvtts {

class SampleEncoder {
 public:
  virtual ~SampleEncoder() = default;  // drops what was not finished

  // Each returns false on failure, with reason() saying why; a failure of
  // the file itself is the BufferedFile's error.
  virtual bool Write(std::span<const int16_t> frames) = 0;
  // Encodes what is still held and completes the stream.
  virtual bool Finish() = 0;

  const std::string& reason() const { return reason_; }

 protected:
  bool Fail(std::string reason) {
    reason_ = std::move(reason);
    return false;
  }

 private:
  std::string reason_;
};

// The encoder for fileFormat writing format into file, which outlives it.
// Returns false with *reason where it cannot start.
bool OpenSampleEncoder(const FileFormat& fileFormat, const AudioFormat& format, BufferedFile* file,
                       std::unique_ptr<SampleEncoder>* encoder, std::string* reason);

// Each encoder's own opening, for OpenSampleEncoder.
bool OpenSoundFileEncoder(int sfFormat, const AudioFormat& format, BufferedFile* file,
                          std::unique_ptr<SampleEncoder>* encoder, std::string* reason);
std::unique_ptr<SampleEncoder> NewOggOpusEncoder(const AudioFormat& format, BufferedFile* file);
std::unique_ptr<SampleEncoder> NewOggVorbisEncoder(const AudioFormat& format, BufferedFile* file);
std::unique_ptr<SampleEncoder> NewG722Encoder(BufferedFile* file);
// Whether a libsndfile format is one the companded encoder writes the same
// bytes of: Mu-law or A-law, headerless or in WAV.
bool IsCompandedFormat(int sfFormat);
std::unique_ptr<SampleEncoder> NewCompandedEncoder(int sfFormat, const AudioFormat& format, BufferedFile* file);

}  // namespace orvtts

#endif
