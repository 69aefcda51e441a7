// FileAhead: a sound file written, completed and flushed to the disk by a
// worker ahead of the read it is for, before that read's name is known. It
// lives in an unnamed file (O_TMPFILE) in the directory the reads are using,
// so that nothing of it can remain anywhere unless a read names it; dropped,
// it is gone. A read takes it only where its own destination lies in that
// very directory and has that very format; any other read writes its file
// as it would have without it.
#ifndef ORVTTS_CORE_AUDIO_FILE_AHEAD_H
#define ORVTTS_CORE_AUDIO_FILE_AHEAD_H

#include <functional>
#include <memory>
#include <string>

#include "audio/audio_format.h"
#include "audio/audio_output.h"
#include "audio/file_formats.h"
#include "audio/publishing_file.h"
#include "status.h"

namespace orvtts {

// Where the next files are likely written: a directory as it was opened,
// the container and the format.
struct FileTarget {
  std::string directoryPath;  // as given, to tell cheaply whether a path still leads there
  PublishingDirectory directory;
  FileFormat fileFormat;
  AudioFormat format;

  // Whether a file at path in format would go to the directory by the same
  // path, with the same container and format; no system call.
  bool For(const std::string& path, const AudioFormat& format) const;
};

// The target of a file at path in format; false where the read will refuse
// that destination (it reports why).
bool TargetOf(const std::string& path, const AudioFormat& format, FileTarget* target);

struct FileAhead {
  FileTarget target;
  std::unique_ptr<PublishingFile> file;  // complete, on the disk, without a name
};

// Writes a file for target ahead: write(output) gives output the sound as a
// read would, then the file is completed and flushed without a name. Null
// where anything fails (a full disk, no descriptor left, a file system
// without unnamed files): nothing is reported and nothing remains.
std::unique_ptr<FileAhead> WriteFileAhead(const FileTarget& target, const std::function<Status(AudioOutput*)>& write);

// OpenFileOutput, given a file written ahead (or null). Where it was written
// for the directory path lies in (the same device and inode) and path's
// container and format, the output holds it complete (*complete is true):
// Finish only gives it its name. Otherwise it is dropped, and the output is
// an empty one, as OpenFileOutput gives.
Status OpenFileOutput(const std::string& path, const AudioFormat& format, OnExisting onExisting,
                      std::unique_ptr<FileAhead> ahead, std::unique_ptr<AudioOutput>* output, bool* complete);

}  // namespace orvtts

#endif
