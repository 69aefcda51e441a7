/*
 * Holds back the first frames of a stream until its serial number can be computed from them, then
 * passes everything to the codec's Start, Encode and End. Write starts the stream once enough is
 * held; Finish starts a shorter one with what there is.
 */
#include "audio/ogg_stream_encoder.h"

#include <algorithm>

namespace orvtts {

namespace {

// FNV-1a, 32 bits.
uint32_t Mix(uint32_t hash, uint32_t byte) { return (hash ^ byte) * 16777619u; }

uint32_t MixWord(uint32_t hash, uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) hash = Mix(hash, (word >> shift) & 0xff);
  return hash;
}

}  // namespace

uint32_t OggSerialNumber(const AudioFormat& format, std::span<const int16_t> firstFrames) {
  uint32_t hash = 2166136261u;
  hash = MixWord(hash, static_cast<uint32_t>(format.sampleRate));
  hash = MixWord(hash, static_cast<uint32_t>(format.channels));
  for (int16_t sample : firstFrames) {
    uint16_t bits = static_cast<uint16_t>(sample);
    hash = Mix(Mix(hash, bits & 0xff), bits >> 8);
  }
  return hash;
}

OggStreamEncoder::OggStreamEncoder(const AudioFormat& format)
    : format_(format), heldSamples_(static_cast<size_t>(format.sampleRate) * format.channels) {}

bool OggStreamEncoder::StartWithHeld() {
  started_ = true;
  if (!Start(OggSerialNumber(format_, held_)) || !Encode(held_)) return false;
  held_ = std::vector<int16_t>();
  return true;
}

bool OggStreamEncoder::Write(std::span<const int16_t> frames) {
  if (started_) return Encode(frames);
  // At 16000 Hz in stereo 32000 samples are held: with 30000 there, a write of 5000 adds 2000,
  // starts the stream and encodes the other 3000 directly.
  size_t taken = std::min(frames.size(), heldSamples_ - held_.size());
  held_.insert(held_.end(), frames.begin(), frames.begin() + static_cast<ptrdiff_t>(taken));
  if (held_.size() < heldSamples_) return true;
  return StartWithHeld() && Encode(frames.subspan(taken));
}

bool OggStreamEncoder::Finish() {
  if (!started_ && !StartWithHeld()) return false;
  return End();
}

}  // namespace orvtts
