// PublishingFile: a file that appears under its name complete or not at all,
// and never takes a name that another file holds unless told to replace it.
//
// What it promises:
// - Until Publish, the contents live in an unnamed file in the destination's
//   directory (O_TMPFILE), which nothing, not even SIGKILL or a crash, can
//   leave behind. Where the file system refuses unnamed files, a hidden named
//   one (".<name>.XXXXXX") takes its place, and while it exists the engine's
//   handlers for every signal that ends the process remove it
//   (TemporaryFileCleanup).
// - The file has the mode that fopen would give it (0666 less the umask); one
//   that replaces a file keeps that file's permission bits and, where
//   permitted, its group (hard links to the old file cannot survive).
// - Publish gives it its name, once its data are on the disk (fdatasync), so
//   that a power cut too leaves it complete or absent (ORVTTS_DURABLE=0 in
//   the environment skips that wait). OnExisting::Refuse never replaces: a
//   name taken in the meantime fails with ErrorCode::NameTaken and the other
//   file stays as it was. OnExisting::Replace replaces what is there atomically, where
//   fopen(name, "w") could write it; readers see the old file or the new one.
// - Abandoned or destroyed before it is published, it leaves nothing behind.
// - It is created, published and cleaned up in the directory that was checked
//   (a PublishingDirectory, held open), whatever becomes of that directory's
//   path meanwhile: renamed, or a symbolic link on the way re-pointed.
#ifndef ORVTTS_CORE_AUDIO_PUBLISHING_FILE_H
#define ORVTTS_CORE_AUDIO_PUBLISHING_FILE_H

#include <sys/stat.h>

#include <memory>
#include <string>

#include "audio/buffered_file.h"
#include "audio/on_existing.h"
#include "audio/temporary_file_cleanup.h"
#include "status.h"

namespace orvtts {

// The directory of a destination, held open from the moment it is checked.
// The directory opened last stays held for the process: opening it again
// while its path still leads to it costs one stat, not an open and a close.
class PublishingDirectory {
 public:
  // Whether Open checks up front that the caller may create files in the
  // directory (Checked), or leaves that to the file created in it at once,
  // which fails with the same error and message (Creating).
  enum class Use { Checked, Creating };
  // Opens directory and checks that it is a directory (and, unless use is
  // Creating and the directory is held already, that the caller may create
  // files in it); refused with ErrorCode::NoDirectory, NotWritable or
  // NameTooLong.
  static Status Open(const std::string& directory, Use use, PublishingDirectory* opened);

  // A descriptor for the *at calls (O_PATH), -1 when none is open.
  int fd() const;
  // Whether both hold the same directory (device and inode).
  bool SameAs(const PublishingDirectory& other) const;

  struct Held;

 private:
  std::shared_ptr<const Held> held_;
};

class PublishingFile {
 public:
  // A new, empty file for path, whose last component names it in directory,
  // the directory of path as it was opened and checked.
  static Status Create(PublishingDirectory directory, const std::string& path, OnExisting onExisting,
                       std::unique_ptr<PublishingFile>* file);
  // A new, empty unnamed file (O_TMPFILE only) in directory, for a name given
  // later (Name); false where the file system or the process refuses it.
  static bool CreateUnnamed(PublishingDirectory directory, std::unique_ptr<PublishingFile>* file);
  // For Create only, which alone can make a Key: takes over fd.
  struct Key {
   private:
    friend class PublishingFile;
    Key() = default;
  };
  PublishingFile(Key, PublishingDirectory directory, std::string path, OnExisting onExisting,
                 std::string temporaryName, TemporaryFileCleanup cleanup, int fd);
  ~PublishingFile() { Abandon(); }
  PublishingFile(const PublishingFile&) = delete;
  PublishingFile& operator=(const PublishingFile&) = delete;

  // Where the contents are written.
  BufferedFile& contents() { return contents_; }
  const PublishingDirectory& directory() const { return directory_; }

  // Flushes the contents and waits until they are on the disk, as Publish
  // would, ahead of it; false on a failure (errno says which).
  bool FlushToDisk();
  // The name an unnamed file is published under, whose last component
  // names it in its directory.
  void Name(const std::string& path, OnExisting onExisting);

  // Flushes and closes the contents and gives them their name. Some file
  // systems report a lost write only when the file is closed, so it is closed
  // before it replaces anything under its name.
  Status Publish();

  // Gives the file up: nothing of it remains.
  void Abandon();

 private:
  // Checks that what the name holds now may be replaced, and gives the file
  // its mode and group.
  Status ReadyToReplace();
  Status PublishNamed();
  Status PublishUnnamed();

  PublishingDirectory directory_;  // declared first, so closed last
  std::string path_;               // for messages
  std::string name_;               // in directory_
  OnExisting onExisting_;
  bool onDisk_ = false;        // FlushToDisk succeeded: Publish need not wait again, nor look at own_
  struct stat own_ = {};       // the file itself, to tell its name from another's
  std::string temporaryName_;  // of a named temporary file; empty for an unnamed one, or once renamed or removed
  TemporaryFileCleanup cleanup_;  // removes temporaryName_ if a signal ends the process
  BufferedFile contents_;
};

// Whether what is at path, whose last component names it in directory, can
// be replaced: nothing, a symbolic link (dangling or not, replaced itself),
// or anything else fopen(path, "w") could write but a directory; never
// another user's entry in a sticky directory that is not the caller's.
// Refused with ErrorCode::NotReplaceable and the reason.
Status CheckReplaceable(const PublishingDirectory& directory, const std::string& path);

// The failure of writing path with errno error: a full disk or quota is
// ErrorCode::DiskFull, anything else ErrorCode::Write.
Status FileWriteFailure(const std::string& path, int error);

// Whether files wait for their data to reach the disk before they are named:
// unless ORVTTS_DURABLE, read once, is "0".
bool DurablePublishing();
// What an ORVTTS_DURABLE of value (null: unset) asks for.
bool DurableSetting(const char* value);

// The directory part of path: "." for a bare name.
std::string DirectoryOf(const std::string& path);

// For tests: files created while refuse is true take the hidden named file,
// as on a file system without O_TMPFILE.
void RefuseUnnamedFilesForTesting(bool refuse);

}  // namespace orvtts

#endif
