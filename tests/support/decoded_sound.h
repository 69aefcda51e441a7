// What an independent decoder, ffmpeg, makes of a sound file: the tests'
// proof that players accept the formats the engines write.
#ifndef SBM_TESTS_DECODED_SOUND_H
#define SBM_TESTS_DECODED_SOUND_H

#include <cstdint>
#include <string>
#include <vector>

struct DecodedSound {
  bool decoded = false;
  std::string codec;  // ffmpeg's name of it: "mp3", "opus", "gsm_ms", ...
  int sampleRate = 0;  // the decoder's (Opus always decodes at 48000 Hz)
  int channels = 0;
  long bitRate = 0;    // bit/s, where the stream states one
  std::vector<int16_t> samples;  // interleaved, at sampleRate

  double seconds() const;
  double rms() const;  // of all samples
};

// rawFormat names a headerless file's format as ffmpeg does ("mulaw",
// "s16le", "gsm", "g722"), read as mono at rawRate (G.722 is 16000 Hz);
// empty for a file that says what it is.
DecodedSound Decode(const std::string& path, const std::string& rawFormat = "", int rawRate = 0);

// Decode for a file the engines wrote, a headerless one told by its
// extension (ulaw, alaw, sln*, gsm, g722 and their aliases) as at rate.
DecodedSound DecodeByExtension(const std::string& path, int rate);

#endif
