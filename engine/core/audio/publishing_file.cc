#include "audio/publishing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace orvtts {

// An open directory, shared by the PublishingDirectory objects that hold it.
struct PublishingDirectory::Held {
  Held(int descriptor, const struct stat& info, std::string opened)
      : fd(descriptor), device(info.st_dev), inode(info.st_ino), path(std::move(opened)) {}
  ~Held() { ::close(fd); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  int fd;
  dev_t device;
  ino_t inode;
  std::string path;  // as it was opened
};

namespace {

// The directory opened last: never destroyed, since outputs held by static
// objects may still open theirs during exit.
struct LastDirectory {
  std::mutex mutex;
  std::shared_ptr<const PublishingDirectory::Held> held;
};

LastDirectory& Last() {
  static LastDirectory& last = *new LastDirectory;
  return last;
}

// The mode fopen creates a file with: the kernel takes the umask (or what a
// default ACL says) off it.
constexpr mode_t kFopenMode = 0666;

// ".<name>.XXXXXX": a named temporary file is hidden and unique.
constexpr size_t kTemporaryAffixes = 8;

std::atomic<bool> unnamedFilesRefused{false};

struct PathParts {
  std::string directory;
  std::string name;
};

PathParts SplitPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  if (slash == 0) return {"/", path.substr(1)};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

Status CreateFailure(const std::string& path, const std::string& directory, int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return Status::Fail(ErrorCode::NoDirectory, "directory " + Quoted(directory) + " does not exist");
    case EACCES:
    case EPERM:
    case EROFS:
      return Status::Fail(ErrorCode::NotWritable,
                          "cannot write in directory " + Quoted(directory) + ": " + std::strerror(error));
    case ENAMETOOLONG:
      return Status::Fail(ErrorCode::NameTooLong, "file name too long: " + Quoted(path));
  }
  return FileWriteFailure(path, error);
}

// What rename says when it may not replace what is at the name.
bool RefusesReplacing(int error) { return error == EISDIR || error == ENOTEMPTY || error == EPERM || error == EBUSY; }

Status PublishFailure(const std::string& path, int error) {
  if (error == EEXIST) {
    return Status::Fail(ErrorCode::NameTaken, "sound file " + Quoted(path) + " appeared meanwhile, not overwritten");
  }
  return CreateFailure(path, SplitPath(path).directory, error);
}

// A fresh hidden name beside name, in the form of the named temporary files.
std::string HiddenName(const std::string& name) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<unsigned long> drawn{0};
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  unsigned long seed = static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(::getpid()) << 20) ^
                       (drawn.fetch_add(1) * 2654435761UL);
  // Cut a long name so the hidden one still fits the system's limit.
  std::string hidden = "." + name.substr(0, NAME_MAX - kTemporaryAffixes) + ".";
  for (int i = 0; i < 6; ++i, seed /= sizeof kDigits - 1) hidden += kDigits[seed % (sizeof kDigits - 1)];
  return hidden;
}

// Tries fresh hidden names beside name until make(hidden) succeeds: returns
// 0 and the name, or errno (EEXIST once every name tried was taken).
template <typename Make>
int MakeHidden(const std::string& name, Make make, std::string* hidden) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *hidden = HiddenName(name);
    if (make(*hidden) == 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Blocks the signals that can be blocked for its life, in the calling thread.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

// Removes name in directory if it still is the file described by own: a name
// we linked is taken back, never another run's file that replaced it since.
void RemoveOwn(int directory, const std::string& name, const struct stat& own) {
  struct stat info;
  if (::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_dev == own.st_dev &&
      info.st_ino == own.st_ino) {
    ::unlinkat(directory, name.c_str(), 0);
  }
}

// Gives the named temporary file its final name.
int RenameNamed(int directory, const std::string& temporaryName, const std::string& name, OnExisting onExisting) {
  if (onExisting == OnExisting::Replace) {
    return ::renameat(directory, temporaryName.c_str(), directory, name.c_str()) == 0 ? 0 : errno;
  }
  if (::renameat2(directory, temporaryName.c_str(), directory, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without RENAME_NOREPLACE: link fails with EEXIST by itself.
  if (::linkat(directory, temporaryName.c_str(), directory, name.c_str(), 0) != 0) return errno;
  ::unlinkat(directory, temporaryName.c_str(), 0);
  return 0;
}

// An unnamed file in directory, or -1 with errno set. A file
// system that does not offer them says EOPNOTSUPP (or, on older kernels,
// EISDIR or EINVAL); without /proc an unnamed file could never get its name,
// which the first unnamed file tells for the process.
int OpenUnnamed(int directory) {
  static std::atomic<bool> procShowsFiles{false};
  if (unnamedFilesRefused.load()) {
    errno = EOPNOTSUPP;
    return -1;
  }
  int fd = ::openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kFopenMode);
  if (fd < 0 || procShowsFiles.load()) return fd;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::faccessat(AT_FDCWD, self.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0) {
    ::close(fd);
    errno = EOPNOTSUPP;
    return -1;
  }
  procShowsFiles.store(true);
  return fd;
}

// A file that replaces another (replaced, as fstatat saw it) keeps its
// permission bits (never set-user or set-group-ID) and, where the caller may
// give it, its group.
void TakeOverModeAndGroup(const struct stat& replaced, int fd) {
  if (!S_ISREG(replaced.st_mode)) return;
  if (::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
    // Not a group of the caller's: the new file keeps its own.
  }
  ::fchmod(fd, replaced.st_mode & 01777);
}

// Waits until the file's data, and what reading them back needs (its size),
// are on the disk: a name given before could hold a short or empty file after
// a power cut. A file system that cannot flush (EINVAL) keeps nothing more
// than it has.
bool SyncData(int fd) {
  while (::fdatasync(fd) != 0) {
    if (errno == EINVAL) return true;
    if (errno != EINTR) return false;
  }
  return true;
}

bool RefusesUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// The refusal to replace path, for errno error.
Status ReplaceFailure(const std::string& path, int error) {
  return Status::Fail(ErrorCode::NotReplaceable, "cannot replace " + Quoted(path) + ": " + std::strerror(error));
}

// Whether entry lies in a sticky directory that neither it nor the directory
// belongs to the caller (the privileged may replace it anyway).
bool OthersInStickyDirectory(int directory, const struct stat& entry) {
  struct stat info;
  if (::fstat(directory, &info) != 0 || !(info.st_mode & S_ISVTX)) return false;
  const uid_t caller = ::geteuid();
  return caller != 0 && entry.st_uid != caller && info.st_uid != caller;
}

// Why entry, found at name in directory, may not be replaced, or 0: a
// symbolic link, dangling or not, is replaced itself; anything else where
// fopen(name, "w") could write it, but a directory.
int ReplaceRefusal(int directory, const std::string& name, const struct stat& entry) {
  if (S_ISDIR(entry.st_mode)) return EISDIR;
  if (!S_ISLNK(entry.st_mode) && ::faccessat(directory, name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  if (OthersInStickyDirectory(directory, entry)) return EPERM;
  return 0;
}

}  // namespace

PublishingFile::PublishingFile(Key, PublishingDirectory directory, std::string path, OnExisting onExisting,
                               std::string temporaryName, TemporaryFileCleanup cleanup, int fd)
    : directory_(std::move(directory)),
      path_(std::move(path)),
      name_(SplitPath(path_).name),
      onExisting_(onExisting),
      temporaryName_(std::move(temporaryName)),
      cleanup_(std::move(cleanup)),
      contents_(fd) {}

Status PublishingFile::Create(PublishingDirectory directory, const std::string& path, OnExisting onExisting,
                              std::unique_ptr<PublishingFile>* file) {
  PathParts parts = SplitPath(path);
  std::string created;
  TemporaryFileCleanup cleanup;
  int fd = OpenUnnamed(directory.fd());
  int error = errno;
  if (fd < 0 && RefusesUnnamedFiles(error)) {
    // A signal waits until the file it would leave behind is covered.
    SignalsBlocked blocked;
    error = MakeHidden(
        parts.name,
        [&](const std::string& hidden) {
          fd = ::openat(directory.fd(), hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        kFopenMode);
          return fd < 0 ? -1 : 0;
        },
        &created);
    if (error == 0) {
      cleanup = TemporaryFileCleanup(directory.fd(), created);
    } else {
      created.clear();
    }
  }
  if (fd < 0) return CreateFailure(path, parts.directory, error);
  *file = std::make_unique<PublishingFile>(Key(), std::move(directory), path, onExisting, std::move(created),
                                           std::move(cleanup), fd);
  return Status::Ok();
}

bool PublishingFile::CreateUnnamed(PublishingDirectory directory, std::unique_ptr<PublishingFile>* file) {
  const int fd = OpenUnnamed(directory.fd());
  if (fd < 0) return false;
  *file = std::make_unique<PublishingFile>(Key(), std::move(directory), std::string(), OnExisting::Refuse,
                                           std::string(), TemporaryFileCleanup(), fd);
  return true;
}

bool PublishingFile::FlushToDisk() {
  if (!contents_.Flush()) {
    errno = contents_.error();
    return false;
  }
  contents_.ReleaseBuffer();
  onDisk_ = (!DurablePublishing() || SyncData(contents_.fd())) && ::fstat(contents_.fd(), &own_) == 0;
  return onDisk_;
}

void PublishingFile::Name(const std::string& path, OnExisting onExisting) {
  path_ = path;
  name_ = SplitPath(path).name;
  onExisting_ = onExisting;
}

void PublishingFile::Abandon() {
  contents_.Close();
  if (!temporaryName_.empty()) ::unlinkat(directory_.fd(), temporaryName_.c_str(), 0);
  temporaryName_.clear();
  cleanup_.Release();
}

Status PublishingFile::Publish() {
  if (!contents_.Flush()) return FileWriteFailure(path_, contents_.error());
  if (!onDisk_ && DurablePublishing() && !SyncData(contents_.fd())) return FileWriteFailure(path_, errno);
  return temporaryName_.empty() ? PublishUnnamed() : PublishNamed();
}

Status PublishingFile::ReadyToReplace() {
  struct stat entry;
  if (::fstatat(directory_.fd(), name_.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return Status::Ok();
  const int error = ReplaceRefusal(directory_.fd(), name_, entry);
  if (error != 0) return ReplaceFailure(path_, error);
  TakeOverModeAndGroup(entry, contents_.fd());
  return Status::Ok();
}

Status PublishingFile::PublishNamed() {
  if (onExisting_ == OnExisting::Replace) {
    Status ready = ReadyToReplace();
    if (!ready.ok()) return ready;
  }
  if (!contents_.Close()) return FileWriteFailure(path_, contents_.error());
  int error = RenameNamed(directory_.fd(), temporaryName_, name_, onExisting_);
  if (error != 0 && onExisting_ == OnExisting::Replace && RefusesReplacing(error)) return ReplaceFailure(path_, error);
  if (error != 0) return PublishFailure(path_, error);
  temporaryName_.clear();
  cleanup_.Release();
  return Status::Ok();
}

// The unnamed file can only be linked while open, through /proc (linkat with
// AT_EMPTY_PATH would need CAP_DAC_READ_SEARCH). Linked straight onto a free
// name it is ours, and taken back if closing fails. linkat never replaces, so
// replacing links it to a hidden name, closes it and renames it; signals stay
// blocked meanwhile, so that only SIGKILL or a power cut in that instant
// could leave the hidden name behind.
Status PublishingFile::PublishUnnamed() {
  const std::string self = "/proc/self/fd/" + std::to_string(contents_.fd());
  if (!onDisk_ && ::fstat(contents_.fd(), &own_) != 0) return FileWriteFailure(path_, errno);
  const struct stat& own = own_;
  const int directory = directory_.fd();
  if (::linkat(AT_FDCWD, self.c_str(), directory, name_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    if (contents_.Close()) return Status::Ok();
    RemoveOwn(directory, name_, own);
    return FileWriteFailure(path_, contents_.error());
  }
  if (errno != EEXIST || onExisting_ == OnExisting::Refuse) return PublishFailure(path_, errno);
  Status ready = ReadyToReplace();
  if (!ready.ok()) return ready;
  SignalsBlocked blocked;
  std::string hidden;
  int error = MakeHidden(
      name_,
      [&](const std::string& name) {
        return ::linkat(AT_FDCWD, self.c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW);
      },
      &hidden);
  if (error != 0) return PublishFailure(path_, error);
  if (!contents_.Close()) {
    ::unlinkat(directory, hidden.c_str(), 0);
    return FileWriteFailure(path_, contents_.error());
  }
  if (::renameat(directory, hidden.c_str(), directory, name_.c_str()) == 0) return Status::Ok();
  error = errno;
  ::unlinkat(directory, hidden.c_str(), 0);
  return RefusesReplacing(error) ? ReplaceFailure(path_, error) : PublishFailure(path_, error);
}

int PublishingDirectory::fd() const { return held_ != nullptr ? held_->fd : -1; }

bool PublishingDirectory::SameAs(const PublishingDirectory& other) const {
  return held_ != nullptr && other.held_ != nullptr && held_->device == other.held_->device &&
         held_->inode == other.held_->inode;
}

Status PublishingDirectory::Open(const std::string& directory, Use use, PublishingDirectory* opened) {
  std::shared_ptr<const Held> last;
  {
    LastDirectory& cache = Last();
    std::lock_guard<std::mutex> lock(cache.mutex);
    last = cache.held;
  }
  // The path still leads to the directory held last: that one, unchanged.
  struct stat info;
  if (last != nullptr && last->path == directory && ::stat(directory.c_str(), &info) == 0 &&
      info.st_dev == last->device && info.st_ino == last->inode) {
    if (use == Use::Checked && ::faccessat(last->fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
      return Status::Fail(ErrorCode::NotWritable,
                          "cannot write in directory " + Quoted(directory) + ": " + std::strerror(errno));
    }
    opened->held_ = std::move(last);
    return Status::Ok();
  }
  // O_PATH: a directory the caller may write in but not list is opened too.
  const int fd = ::open(directory.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    int error = errno;
    if (fd >= 0) ::close(fd);
    if (error == ENOENT || error == ENOTDIR) {
      return Status::Fail(ErrorCode::NoDirectory, "directory " + Quoted(directory) + " does not exist");
    }
    if (error == ENAMETOOLONG) {
      return Status::Fail(ErrorCode::NameTooLong, "file name too long: " + Quoted(directory));
    }
    return Status::Fail(ErrorCode::NotWritable,
                        "cannot reach directory " + Quoted(directory) + ": " + std::strerror(error));
  }
  auto held = std::make_shared<const Held>(fd, info, directory);
  if (!S_ISDIR(info.st_mode)) {
    return Status::Fail(ErrorCode::NoDirectory, Quoted(directory) + " is not a directory");
  }
  // Effective ids, as creating the file will use; a read-only mount fails too.
  if (::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    return Status::Fail(ErrorCode::NotWritable,
                        "cannot write in directory " + Quoted(directory) + ": " + std::strerror(errno));
  }
  {
    LastDirectory& cache = Last();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.held = held;
  }
  opened->held_ = std::move(held);
  return Status::Ok();
}

Status CheckReplaceable(const PublishingDirectory& directory, const std::string& path) {
  const std::string name = SplitPath(path).name;
  struct stat entry;
  if (::fstatat(directory.fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
    return Status::Ok();  // nothing there, or creating tells why not
  }
  const int error = ReplaceRefusal(directory.fd(), name, entry);
  return error == 0 ? Status::Ok() : ReplaceFailure(path, error);
}

Status FileWriteFailure(const std::string& path, int error) {
  if (error == ENOSPC || error == EDQUOT) {
    return Status::Fail(ErrorCode::DiskFull, "no space left for " + Quoted(path) + ": " + std::strerror(error));
  }
  return Status::Fail(ErrorCode::Write, "cannot write " + Quoted(path) + ": " + std::strerror(error));
}

bool DurableSetting(const char* value) { return value == nullptr || std::strcmp(value, "0") != 0; }

bool DurablePublishing() {
  static const bool durable = DurableSetting(std::getenv("ORVTTS_DURABLE"));
  return durable;
}

std::string DirectoryOf(const std::string& path) { return SplitPath(path).directory; }

void RefuseUnnamedFilesForTesting(bool refuse) { unnamedFilesRefused.store(refuse); }

}  // namespace orvtts
