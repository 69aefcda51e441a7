/*
 * Reads sound files into memory through libsndfile, and separately diverts the process's console
 * output into a temporary file. The capture works on descriptors 1 and 2, so it also catches
 * output that bypasses stdio. Start and stop must alternate, as one pair of saved descriptors
 * serves them all.
 */
#include "sound_file.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

double SoundFile::rms() const {
  double sum = 0;
  for (short s : samples) sum += double(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

SoundFile ReadSoundFile(const std::string& path, int rawFormat, int rawRate, int rawChannels) {
  SoundFile file;
  SF_INFO info = {};
  if (rawFormat != 0) {
    info.format = rawFormat;
    info.samplerate = rawRate;
    info.channels = rawChannels;
  }
  SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
  if (sound == nullptr) return file;
  file.opened = true;
  file.sampleRate = info.samplerate;
  file.channels = info.channels;
  file.container = info.format & SF_FORMAT_TYPEMASK;
  file.coding = info.format & SF_FORMAT_SUBMASK;
  // Counts single values, not frames: 1000 stereo frames need 2000. The second resize drops what
  // could not be read.
  file.samples.resize(static_cast<size_t>(info.frames) * info.channels);
  sf_count_t got = sf_read_short(sound, file.samples.data(), static_cast<sf_count_t>(file.samples.size()));
  file.samples.resize(static_cast<size_t>(got));
  sf_close(sound);
  return file;
}

namespace {
int savedOut = -1;
int savedErr = -1;
}  // namespace

std::string StartCapturingConsole() {
  char path[] = "/tmp/sbm-console-XXXXXX";
  int capture = mkstemp(path);
  std::fflush(stdout);
  std::fflush(stderr);
  savedOut = dup(1);
  savedErr = dup(2);
  dup2(capture, 1);
  dup2(capture, 2);
  close(capture);
  return path;
}

std::string StopCapturingConsole(const std::string& path) {
  // Flushes while the descriptors still lead to the capture file; later, buffered text would reach
  // the real console instead.
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return text;
}
