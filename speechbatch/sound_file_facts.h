// What the program records of a sound file it wrote: its size, its bytes'
// SHA-256 and the length of its sound.
#ifndef SPEECHBATCH_SOUND_FILE_FACTS_H
#define SPEECHBATCH_SOUND_FILE_FACTS_H

#include <cstdint>
#include <string>

struct SoundFileFacts {
  int64_t bytes = 0;
  std::string sha256;  // lower-case hex
  double seconds = 0;  // 0 where the length cannot be read
};

// Reads the file at path. bytesPerSecond gives the length of a file that
// carries no header to read it from (raw samples); 0 where there is none.
bool ReadSoundFileFacts(const std::string& path, double bytesPerSecond, SoundFileFacts* facts, std::string* error);

// Bytes a second of a format that has no header (raw samples, the telephony
// servers' headerless files, GSM 06.10 and G.722 frames), for a file of
// extension at rate in coding ("linear", "alaw", "mulaw"); 0 for a
// format with a header.
double HeaderlessBytesPerSecond(const std::string& extension, int rate, const std::string& coding);

// The SHA-256 of the file at path, or empty where it cannot be read.
std::string FileSha256(const std::string& path);

#endif
