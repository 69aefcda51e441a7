// AudioOutput: one audio destination, a sound file or the sound card. It takes
// mono 16-bit samples at the voice's rate and resamples, lays out and encodes
// them for its format; where a worker resampled them ahead, it may take that
// resampling over.
#ifndef ORVTTS_CORE_AUDIO_AUDIO_OUTPUT_H
#define ORVTTS_CORE_AUDIO_AUDIO_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/audio_format.h"
#include "audio/on_existing.h"
#include "status.h"

namespace orvtts {

struct ResampledStart;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;  // abandons what was not finished: no file, no temporary file remains

  // Appends count mono samples taken at sourceRate (Hz).
  virtual Status Write(const int16_t* samples, size_t count, int sourceRate) = 0;

  // Write, given the samples' resampling ahead (see ResampledStart): an
  // output whose resampling would begin afresh with them, at the same rates,
  // goes on with that resampler instead, which gives the same sound; any other,
  // or any given a null start, writes the samples themselves.
  virtual Status WriteResampledAhead(const int16_t* samples, size_t count, int sourceRate, ResampledStart*) {
    return Write(samples, count, sourceRate);
  }

  // Completes what has been written. A file output flushes and gives its
  // file its name (see OnExisting); it takes no more writes after that. The
  // sound card plays everything to its end and stays open.
  virtual Status Finish() = 0;
};

// Whether path can become a sound file of format: a known extension (asf and
// wma are unavailable here), a coding the container holds and, for a format
// that fixes them, its rate and channels, an existing and writable
// directory. Creates nothing.
Status CheckFileDestination(const std::string& path, const AudioFormat& format);

// A file output for path, written through its format's encoder into a
// PublishingFile that Finish gives its name: complete or absent, never
// clobbering another file unless onExisting says to replace it.
Status OpenFileOutput(const std::string& path, const AudioFormat& format, OnExisting onExisting,
                      std::unique_ptr<AudioOutput>* output);

// The sound card: ALSA's "default" PCM, played synchronously.
Status OpenSoundCardOutput(const AudioFormat& format, std::unique_ptr<AudioOutput>* output);

}  // namespace orvtts

#endif
