/*
 * Reads a whole regular file into memory under a size limit. ReadRegularFile does the system calls
 * and reports a failure as a kind plus an errno value; ReadTextFile applies the text file limit
 * and words that failure as a Status. The bytes are handed on undecoded.
 */
#include "text/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvtts {
namespace {

Status Refuse(const std::string& path, const std::string& reason) {
  return Status::Fail(ErrorCode::TextFile, "cannot read text file \"" + path + "\": " + reason);
}

// Owns the descriptor and closes it on every return path. Copying is deleted because two owners
// would close the same number twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

// *contents is assigned only on success, and *failure only on failure.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string* contents, FileReadFailure* failure) {
  auto failed = [&](FileReadFailure::Kind kind, int error) {
    failure->kind = kind;
    failure->error = error;
    return false;
  };
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang before the file type can be
  // checked.
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return failed(FileReadFailure::Kind::System, errno);
  struct stat info;
  // Asks about the open descriptor, not the path, so the file checked is the one read even if the
  // path is replaced meanwhile.
  if (fstat(file.get(), &info) != 0) return failed(FileReadFailure::Kind::System, errno);
  if (S_ISDIR(info.st_mode)) return failed(FileReadFailure::Kind::Directory, 0);
  if (!S_ISREG(info.st_mode)) return failed(FileReadFailure::Kind::NotRegular, 0);
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) return failed(FileReadFailure::Kind::TooLarge, 0);
  std::string text;
  char buffer[16384];
  for (;;) {
    ssize_t got = read(file.get(), buffer, sizeof buffer);
    // A signal interrupted the read before any data arrived; try again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failed(FileReadFailure::Kind::System, errno);
    if (got == 0) break;
    // The file may have grown since fstat.
    if (text.size() + static_cast<size_t>(got) > maxBytes) return failed(FileReadFailure::Kind::TooLarge, 0);
    text.append(buffer, static_cast<size_t>(got));
  }
  *contents = std::move(text);
  return true;
}

Status ReadTextFile(const std::string& path, std::string* contents) {
  if (path.empty()) return Refuse(path, "the file name is empty");
  FileReadFailure failure;
  if (ReadRegularFile(path, kMaxTextFileBytes, contents, &failure)) return Status::Ok();
  switch (failure.kind) {
    case FileReadFailure::Kind::Directory: return Refuse(path, "it is a directory");
    case FileReadFailure::Kind::NotRegular: return Refuse(path, "it is not a regular file");
    case FileReadFailure::Kind::TooLarge:
      return Refuse(path, "it is larger than " + std::to_string(kMaxTextFileBytes) + " bytes");
    case FileReadFailure::Kind::System: break;
  }
  // Only System carries an errno value; the other kinds set error to 0 and have returned above.
  return Refuse(path, std::strerror(failure.error));
}

}  // namespace orvtts
