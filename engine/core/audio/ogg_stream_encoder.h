// OggStreamEncoder: what the Ogg encoders share. An Ogg stream names itself
// by a serial number in every page; a random one, as the libraries pick,
// would make two runs of the same text differ. The serial is derived from
// what is written instead: the stream's format and its first second of
// frames, which are held until they are all there (or the stream ends), so
// the serial never depends on how the frames were cut into writes.
#ifndef ORVTTS_CORE_AUDIO_OGG_STREAM_ENCODER_H
#define ORVTTS_CORE_AUDIO_OGG_STREAM_ENCODER_H

#include <cstdint>
#include <span>
#include <vector>

#include "audio/sample_encoder.h"

namespace orvtts {

class OggStreamEncoder : public SampleEncoder {
 public:
  explicit OggStreamEncoder(const AudioFormat& format);

  bool Write(std::span<const int16_t> frames) final;
  bool Finish() final;

 protected:
  // Starts the stream with its serial number.
  virtual bool Start(uint32_t serial) = 0;
  virtual bool Encode(std::span<const int16_t> frames) = 0;
  // Encodes what the codec still holds and ends the stream.
  virtual bool End() = 0;

  const AudioFormat& format() const { return format_; }

 private:
  // Starts the stream with the frames held so far.
  bool StartWithHeld();

  AudioFormat format_;
  size_t heldSamples_;         // the first second's, counting each channel
  std::vector<int16_t> held_;  // until the stream starts
  bool started_ = false;
};

// The serial number of a stream of format that begins with firstFrames.
uint32_t OggSerialNumber(const AudioFormat& format, std::span<const int16_t> firstFrames);

}  // namespace orvtts

#endif
