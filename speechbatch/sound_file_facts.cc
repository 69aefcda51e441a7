/*
 * Reads a sound file back from disk to get its size, SHA-256 and length in seconds.
 * ReadSoundFileFacts and FileSha256 both open the file and pass the descriptor to Digest, which
 * counts and hashes in one pass. The length is the byte count over a given byte rate where that is
 * above zero, and otherwise the frames over the sample rate that libsndfile finds in the header.
 */
#include "sound_file_facts.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The digest and size of what fd holds, from its start.
bool Digest(int fd, std::string* hex, int64_t* bytes) {
  sha256_ctx context;
  sha256_init(&context);
  unsigned char buffer[65536];
  *bytes = 0;
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    // A read that a signal interrupts has failed at nothing and is tried again. Other errors
    // return with errno still set, which ReadSoundFileFacts puts in its message.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) break;
    sha256_update(&context, static_cast<size_t>(count), buffer);
    *bytes += count;
  }
  unsigned char digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof digest, digest);
  static const char kHex[] = "0123456789abcdef";
  hex->clear();
  for (const unsigned char byte : digest) {
    // The high half goes first, so byte 0xAF adds "af" and a whole digest gives 64 digits.
    hex->push_back(kHex[byte >> 4]);
    hex->push_back(kHex[byte & 15]);
  }
  return true;
}

}  // namespace

bool ReadSoundFileFacts(const std::string& path, double bytesPerSecond, SoundFileFacts* facts, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || !Digest(fd, &facts->sha256, &facts->bytes)) {
    *error = path + ": " + std::strerror(errno);
    // The message is built before this call because close may change errno.
    if (fd >= 0) close(fd);
    return false;
  }
  close(fd);
  facts->seconds = 0;
  SF_INFO info = {};
  // A positive rate decides the length without asking libsndfile: 16000 bytes at 8000 a second are
  // 2 seconds.
  if (bytesPerSecond > 0) {
    facts->seconds = static_cast<double>(facts->bytes) / bytesPerSecond;
  } else if (SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info); sound != nullptr) {
    // The test on samplerate prevents a division by zero. A file that libsndfile cannot open keeps
    // 0 seconds, and the function still returns true.
    if (info.samplerate > 0 && info.frames >= 0) facts->seconds = static_cast<double>(info.frames) / info.samplerate;
    sf_close(sound);
  }
  return true;
}

double HeaderlessBytesPerSecond(const std::string& extension, int rate, const std::string& coding) {
  std::string folded = extension;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // This comes to 1650 bytes a second, whatever rate is passed.
  if (folded == "gsm") return 33.0 * 8000 / 160;  // a 33-byte frame per 160 samples
  if (folded == "g722") return 8000;              // 64 kbit/s
  static const char* const kSampleFormats[] = {"raw", "pcm", "ulaw", "ul", "mulaw", "pcmu", "alaw", "al", "pcma"};
  // This is a test of the first three letters, so "sln" and "sln16" both match.
  bool samples = folded.compare(0, 3, "sln") == 0;
  for (const char* format : kSampleFormats) samples = samples || folded == format;
  if (!samples) return 0;
  // Linear samples take two bytes and the others one: 16000 Hz linear gives 32000, 8000 Hz alaw
  // gives 8000.
  return static_cast<double>(rate) * (coding == "linear" ? 2 : 1);
}

std::string FileSha256(const std::string& path) {
  // With O_NOFOLLOW a symbolic link as the last part of path fails to open and gives an empty
  // result, whereas ReadSoundFileFacts follows it.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return "";
  std::string hex;
  int64_t bytes = 0;
  const bool read = Digest(fd, &hex, &bytes);
  close(fd);
  return read ? hex : "";
}
