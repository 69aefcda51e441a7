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

Status ReadTextFile(const std::string& path, std::string* contents) {
  if (path.empty()) return Refuse(path, "the file name is empty");
  // O_NONBLOCK: a FIFO without a writer must not hang the read; it is refused
  // below as not a regular file.
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return Refuse(path, std::strerror(errno));
  struct stat info;
  if (fstat(file.get(), &info) != 0) return Refuse(path, std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return Refuse(path, "it is a directory");
  if (!S_ISREG(info.st_mode)) return Refuse(path, "it is not a regular file");
  if (static_cast<unsigned long long>(info.st_size) > kMaxTextFileBytes) {
    return Refuse(path, "it is larger than " + std::to_string(kMaxTextFileBytes) + " bytes");
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    ssize_t got = read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Refuse(path, std::strerror(errno));
    if (got == 0) break;
    // The file may have grown since fstat.
    if (text.size() + static_cast<size_t>(got) > kMaxTextFileBytes) {
      return Refuse(path, "it is larger than " + std::to_string(kMaxTextFileBytes) + " bytes");
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  *contents = std::move(text);
  return Status::Ok();
}

}  // namespace orvtts
