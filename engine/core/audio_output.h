// AudioOutput: one audio destination, a sound file or the sound card. It takes
// the synthesiser's mono 16-bit samples at their native rate and resamples,
// lays out and encodes them for its format.
#ifndef ORVTTS_CORE_AUDIO_OUTPUT_H
#define ORVTTS_CORE_AUDIO_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "audio_format.h"
#include "status.h"

namespace orvtts {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;  // abandons what was not finished: no file, no temporary file remains

  // Appends count mono samples taken at sourceRate (Hz).
  virtual Status Write(const int16_t* samples, size_t count, int sourceRate) = 0;

  // Completes what has been written. A file output flushes, gives its file the
  // mode fopen would and renames it onto its name; it takes no more writes
  // after that. The sound card plays everything to its end and stays open.
  virtual Status Finish() = 0;
};

// Whether path can become a sound file of format: a known extension (asf and
// wma are unavailable here), a coding the container holds, an existing and
// writable directory. Creates nothing.
Status CheckFileDestination(const std::string& path, const AudioFormat& format);

// A file output for path, written to a temporary file in the same directory
// until Finish renames it.
Status OpenFileOutput(const std::string& path, const AudioFormat& format,
                      std::unique_ptr<AudioOutput>* output);

// The sound card: ALSA's "default" PCM, played synchronously.
Status OpenSoundCardOutput(const AudioFormat& format, std::unique_ptr<AudioOutput>* output);

}  // namespace orvtts

#endif
