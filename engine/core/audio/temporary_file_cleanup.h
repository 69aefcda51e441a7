// TemporaryFileCleanup: while a sound file is still a named temporary file (on
// a file system that offers no unnamed ones), every signal whose default
// action ends the process removes that file first, so an interrupted run
// leaves no partial file behind. SIGKILL cannot be caught: only unnamed files
// are safe from it.
#ifndef ORVTTS_CORE_AUDIO_TEMPORARY_FILE_CLEANUP_H
#define ORVTTS_CORE_AUDIO_TEMPORARY_FILE_CLEANUP_H

#include <string>

namespace orvtts {

// Covers one temporary file from construction to Release. The first file
// covered installs the engine's handler for good in place of the signals'
// dispositions (an ignored signal stays ignored): it removes every covered
// file, then hands the signal on, so the process ends, or the program's own
// handler runs, as it would have. The caller blocks signals from before the
// file exists until it is covered. Files may be covered and released from
// any thread.
class TemporaryFileCleanup {
 public:
  TemporaryFileCleanup() = default;
  // Covers the file name in directory, a descriptor the caller keeps open
  // until Release: the file is removed from there, wherever the directory's
  // path leads by then.
  TemporaryFileCleanup(int directory, const std::string& name);
  ~TemporaryFileCleanup() { Release(); }
  TemporaryFileCleanup(TemporaryFileCleanup&& other) noexcept;
  TemporaryFileCleanup& operator=(TemporaryFileCleanup&& other) noexcept;

  // The file has been renamed or removed: a signal leaves it alone from now
  // on.
  void Release();

 private:
  int slot_ = -1;  // -1: nothing covered
};

}  // namespace orvtts

#endif
