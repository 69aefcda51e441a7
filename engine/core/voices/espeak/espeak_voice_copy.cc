/*
 * Gives eSpeak NG a voice held only in a string, by way of a path it can open. The contents go
 * first into a memory file reached through /proc/self/fd; if a step of that fails, they go into a
 * new file in a new private directory, removed again whether or not the load worked. On both
 * routes the file must stay in place until espeak_ng_SetVoiceByFile returns.
 */
#include "voices/espeak/espeak_voice_copy.h"

#include <espeak-ng/espeak_ng.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvtts {
namespace {

// espeak_ng_SetVoiceByFile copies the path into 60 bytes and lowers its
// case before opening it: a longer path, or one with capitals, names
// another file.
constexpr size_t kLongestVoicePath = 59;

bool Usable(const std::string& path) {
  if (path.size() > kLongestVoicePath || path.find('+') != std::string::npos) return false;  // + starts a variant
  for (char c : path) {
    if (std::isupper(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// write may take only part of the data, so the loop goes on from done; a signal that interrupts it
// is no failure.
bool WriteWhole(int descriptor, const std::string& contents) {
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t wrote = write(descriptor, contents.data() + done, contents.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

bool LoadThroughMemory(const std::string& contents) {
  int memory = memfd_create("orvtts-voice", MFD_CLOEXEC);
  if (memory < 0) return false;
  const std::string path = "/proc/self/fd/" + std::to_string(memory);
  struct stat status;
  // stat fails where /proc is not mounted, before anything is written. The descriptor stays open
  // until the voice is read, since the path leads to it.
  bool loaded = ::stat(path.c_str(), &status) == 0 && WriteWhole(memory, contents) &&
                espeak_ng_SetVoiceByFile(path.c_str()) == ENS_OK;
  close(memory);
  return loaded;
}

// A fresh directory of ours below parent, its name random and in lower case.
bool MakePrivateDirectory(const std::string& parent, std::string* directory) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    unsigned long long random = 0;
    if (getrandom(&random, sizeof random, 0) != sizeof random) return false;
    char name[32];
    std::snprintf(name, sizeof name, "/orvtts-%016llx", random);
    *directory = parent + name;
    // mkdir fails on a name that exists, so success means the directory is new; only a taken name
    // is worth another draw.
    if (mkdir(directory->c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

bool LoadVoiceCopyThroughPrivateFile(const std::string& contents, std::string* why) {
  const char* temporary = std::getenv("TMPDIR");
  std::string parent = "/tmp";
  // TMPDIR where eSpeak NG can open a file below it (about 30 characters are
  // ours), else /tmp.
  if (temporary != nullptr && temporary[0] == '/' && Usable(std::string(temporary) + "/orvtts-0123456789abcdef/v")) {
    // The part added is 26 characters long, so a TMPDIR of up to 33 fits in the 59.
    parent = temporary;
  }
  std::string directory;
  if (!MakePrivateDirectory(parent, &directory)) {
    *why = "no voice file can be made in \"" + parent + "\": " + std::strerror(errno) +
           ", and /proc, which would need none, is not available";
    return false;
  }
  const std::string path = directory + "/v";
  bool loaded = false;
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) {
    *why = "cannot make a voice file in \"" + directory + "\": " + std::strerror(errno);
  } else {
    const bool written = WriteWhole(file, contents);
    // close may change errno, so the write's value is kept for the message.
    const int writeError = errno;
    close(file);
    if (!written) {
      *why = "cannot write a voice file in \"" + directory + "\": " + std::strerror(writeError);
    } else if (espeak_ng_SetVoiceByFile(path.c_str()) != ENS_OK) {
      *why = "eSpeak NG does not read its voice file";
    } else {
      loaded = true;
    }
    unlink(path.c_str());
  }
  // rmdir removes only an empty directory, so the file has to go first.
  rmdir(directory.c_str());
  return loaded;
}

bool LoadVoiceCopy(const std::string& contents, std::string* why) {
  return LoadThroughMemory(contents) || LoadVoiceCopyThroughPrivateFile(contents, why);
}

}  // namespace orvtts
