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

// What a file output does when its name is taken by the time it is complete.
enum class OnExisting {
  Refuse,   // fail with ErrorCode::NameTaken and leave the other file alone
  Replace,  // replace it atomically, provided fopen(name, "w") could write it
};

// Whether path can become a sound file of format: a known extension (asf and
// wma are unavailable here), a coding the container holds, an existing and
// writable directory. Creates nothing.
Status CheckFileDestination(const std::string& path, const AudioFormat& format);

// A file output for path, written into an unnamed file in the same directory
// (O_TMPFILE) that Finish links onto its name. Where the file system refuses
// unnamed files, a hidden named one (".<name>.XXXXXX") takes its place, and
// while it exists the engine's handlers for every signal that ends the process
// remove it before the process ends (see TemporaryFileCleanup).
Status OpenFileOutput(const std::string& path, const AudioFormat& format, OnExisting onExisting,
                      std::unique_ptr<AudioOutput>* output);

// Whether a file exists at path that the caller may not read: a program that
// probes names by opening them for reading took it for a free name, and
// replacing it is what that program asked for.
bool ExistsUnreadable(const std::string& path);

// Whether anything has the name path, a dangling symbolic link included.
bool NameExists(const std::string& path);

// What a Refuse output's NameTaken failure becomes for a caller whose name
// held a file already when it chose it: no other run took it meanwhile.
Status NameExistsFailure(const std::string& path);

// For tests: file outputs opened while refuse is true take the hidden named
// file, as on a file system without O_TMPFILE.
void RefuseUnnamedFilesForTesting(bool refuse);

// The sound card: ALSA's "default" PCM, played synchronously.
Status OpenSoundCardOutput(const AudioFormat& format, std::unique_ptr<AudioOutput>* output);

}  // namespace orvtts

#endif
