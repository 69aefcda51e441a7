// Reading back what an engine wrote, through libsndfile, for the engine tests.
#ifndef SBM_TESTS_ENGINE_SOUND_FILE_H
#define SBM_TESTS_ENGINE_SOUND_FILE_H

#include <string>
#include <vector>

struct SoundFile {
  bool opened = false;
  int sampleRate = 0;
  int channels = 0;
  int container = 0;  // SF_FORMAT_WAV, ...
  int coding = 0;     // SF_FORMAT_PCM_16, SF_FORMAT_ALAW, SF_FORMAT_ULAW
  std::vector<short> samples;  // interleaved

  double seconds() const { return channels == 0 ? 0 : double(samples.size()) / channels / sampleRate; }
  double rms() const;  // of all samples
};

// rawFormat: for headerless files, the SF_FORMAT_* they were written in.
SoundFile ReadSoundFile(const std::string& path, int rawFormat = 0, int rawRate = 0, int rawChannels = 0);

std::string StartCapturingConsole();  // returns the capture file's path
std::string StopCapturingConsole(const std::string& path);

// Runs action with standard output and standard error sent to a file and
// returns what was written to them.
template <typename Action>
std::string ConsoleOutputOf(Action action) {
  std::string path = StartCapturingConsole();
  action();
  return StopCapturingConsole(path);
}

#endif
