// The file destination: samples go through libsndfile into an unnamed file
// beside the destination, which gets the destination's name only when
// complete.
#include <fcntl.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "audio/audio_output.h"
#include "audio/buffered_file.h"
#include "audio/file_formats.h"
#include "audio/frame_converter.h"
#include "audio/temporary_file_cleanup.h"

namespace orvtts {

namespace {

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

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The process's umask, read without changing it where the kernel tells it.
mode_t ReadUmask() {
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned int mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The mode fopen gives a new file.
mode_t NewFileMode() {
  static const mode_t mode = 0666 & ~ReadUmask();
  return mode;
}

Status CheckNameLengths(const std::string& path) {
  bool tooLong = path.size() >= PATH_MAX;
  size_t start = 0;
  while (!tooLong && start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    tooLong = end - start > NAME_MAX;
    start = end + 1;
  }
  if (tooLong) return Status::Fail(ErrorCode::NameTooLong, "file name too long: " + Quoted(path));
  return Status::Ok();
}

Status CheckDirectory(const std::string& directory) {
  struct stat info;
  if (::stat(directory.c_str(), &info) != 0) {
    int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      return Status::Fail(ErrorCode::NoDirectory, "directory " + Quoted(directory) + " does not exist");
    }
    if (error == ENAMETOOLONG) {
      return Status::Fail(ErrorCode::NameTooLong, "file name too long: " + Quoted(directory));
    }
    return Status::Fail(ErrorCode::NotWritable,
                        "cannot reach directory " + Quoted(directory) + ": " + std::strerror(error));
  }
  if (!S_ISDIR(info.st_mode)) {
    return Status::Fail(ErrorCode::NoDirectory, Quoted(directory) + " is not a directory");
  }
  // Effective ids, as creating the file will use; a read-only mount fails too.
  if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return Status::Fail(ErrorCode::NotWritable,
                        "cannot write in directory " + Quoted(directory) + ": " + std::strerror(errno));
  }
  return Status::Ok();
}

// Everything CheckFileDestination promises, and the libsndfile format.
Status CheckDestination(const std::string& path, const AudioFormat& format, int* sfFormat) {
  if (path.empty()) return Status::Fail(ErrorCode::Argument, "no sound file name given");
  Status status = CheckNameLengths(path);
  if (status.ok()) status = ChooseFileFormat(path, format, sfFormat);
  if (status.ok()) status = CheckDirectory(SplitPath(path).directory);
  if (!status.ok()) return status;
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return Status::Fail(ErrorCode::NotWritable, Quoted(path) + " is a directory");
  }
  return Status::Ok();
}

Status WriteFailure(const std::string& path, int error) {
  if (error == ENOSPC || error == EDQUOT) {
    return Status::Fail(ErrorCode::DiskFull, "no space left for " + Quoted(path) + ": " + std::strerror(error));
  }
  return Status::Fail(ErrorCode::Write, "cannot write " + Quoted(path) + ": " + std::strerror(error));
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
  return WriteFailure(path, error);
}

// Replacing is what fopen(path, "w") would do, so it is refused where fopen
// would be (a read-only file, say), with the system's reason.
Status CheckReplaceable(const std::string& path) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT) return Status::Ok();
  return Status::Fail(ErrorCode::NotWritable, "cannot write " + Quoted(path) + ": " + std::strerror(errno));
}

Status PublishFailure(const std::string& path, int error) {
  if (error == EEXIST) {
    return Status::Fail(ErrorCode::NameTaken, "sound file " + Quoted(path) + " appeared meanwhile, not overwritten");
  }
  return CreateFailure(path, SplitPath(path).directory, error);
}

// A fresh hidden name beside path, in the form of the named temporary files.
std::string HiddenName(const std::string& path) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<unsigned long> drawn{0};
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  unsigned long seed = static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(::getpid()) << 20) ^
                       (drawn.fetch_add(1) * 2654435761UL);
  PathParts parts = SplitPath(path);
  std::string name = parts.directory + "/." + parts.name.substr(0, NAME_MAX - kTemporaryAffixes) + ".";
  for (int i = 0; i < 6; ++i, seed /= sizeof kDigits - 1) name += kDigits[seed % (sizeof kDigits - 1)];
  return name;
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

// Removes path if it still is the file described by own: a name we linked
// is taken back, never another run's file that replaced it since.
void RemoveOwn(const std::string& path, const struct stat& own) {
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0 && info.st_dev == own.st_dev && info.st_ino == own.st_ino) {
    ::unlink(path.c_str());
  }
}

// Gives the named temporary file its final name.
int RenameNamed(const std::string& temporaryPath, const std::string& path, OnExisting onExisting) {
  if (onExisting == OnExisting::Replace) return ::rename(temporaryPath.c_str(), path.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, temporaryPath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without RENAME_NOREPLACE: link fails with EEXIST by itself.
  if (::link(temporaryPath.c_str(), path.c_str()) != 0) return errno;
  ::unlink(temporaryPath.c_str());
  return 0;
}

// libsndfile's virtual I/O over a BufferedFile.
sf_count_t FileLength(void* file) { return static_cast<BufferedFile*>(file)->Length(); }
sf_count_t FileSeek(sf_count_t offset, int whence, void* file) {
  return static_cast<BufferedFile*>(file)->Seek(offset, whence);
}
sf_count_t FileRead(void* data, sf_count_t size, void* file) {
  return static_cast<sf_count_t>(static_cast<BufferedFile*>(file)->Read(data, static_cast<size_t>(size)));
}
sf_count_t FileWrite(const void* data, sf_count_t size, void* file) {
  return static_cast<sf_count_t>(static_cast<BufferedFile*>(file)->Write(data, static_cast<size_t>(size)));
}
sf_count_t FileTell(void* file) { return static_cast<BufferedFile*>(file)->Tell(); }

SF_VIRTUAL_IO kFileIo = {FileLength, FileSeek, FileRead, FileWrite, FileTell};

class FileOutput : public AudioOutput {
 public:
  FileOutput(std::string path, OnExisting onExisting, std::string temporaryPath, TemporaryFileCleanup cleanup,
             int fd, const AudioFormat& format)
      : path_(std::move(path)),
        onExisting_(onExisting),
        temporaryPath_(std::move(temporaryPath)),
        cleanup_(std::move(cleanup)),
        file_(fd),
        converter_(format.sampleRate, format.channels) {}
  ~FileOutput() override { Abandon(); }

  Status Open(const AudioFormat& format, int sfFormat);
  Status Write(const int16_t* samples, size_t count, int sourceRate) override;
  Status WriteResampledAhead(const int16_t* samples, size_t count, int sourceRate, ResampledStart* start) override;
  Status Finish() override;

 private:
  Status WriteFrames(std::span<const int16_t> frames);
  // Records the first failure and removes the temporary file.
  Status Failed(Status failure);
  // The failure for what the file or libsndfile reported.
  Status FileFailure();
  // Closes the complete file and gives it its name.
  Status Publish();
  Status PublishUnnamed();
  void Abandon();

  std::string path_;
  OnExisting onExisting_;
  std::string temporaryPath_;  // of a named temporary file; empty for an unnamed one, or once renamed or removed
  TemporaryFileCleanup cleanup_;  // removes temporaryPath_ if a signal ends the process
  BufferedFile file_;
  SNDFILE* sound_ = nullptr;
  FrameConverter converter_;
  Status failure_;
  bool wroteFrames_ = false;
  bool finished_ = false;
};

Status FileOutput::Open(const AudioFormat& format, int sfFormat) {
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  info.samplerate = format.sampleRate;
  info.channels = format.channels;
  info.format = sfFormat;
  sound_ = sf_open_virtual(&kFileIo, SFM_WRITE, &info, &file_);
  if (sound_ == nullptr) return Failed(FileFailure());
  return Status::Ok();
}

Status FileOutput::FileFailure() {
  if (file_.error() != 0) return WriteFailure(path_, file_.error());
  return Status::Fail(ErrorCode::Write, "cannot write " + Quoted(path_) + ": " + sf_strerror(sound_));
}

Status FileOutput::Failed(Status failure) {
  if (failure_.ok()) failure_ = std::move(failure);
  Abandon();
  return failure_;
}

void FileOutput::Abandon() {
  if (sound_ != nullptr) sf_close(sound_);
  sound_ = nullptr;
  file_.Close();
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
  cleanup_.Release();
}

Status FileOutput::WriteFrames(std::span<const int16_t> frames) {
  sf_count_t count = static_cast<sf_count_t>(frames.size() / converter_.channels());
  if (count == 0) return Status::Ok();
  if (sf_writef_short(sound_, frames.data(), count) != count) return Failed(FileFailure());
  wroteFrames_ = true;
  return Status::Ok();
}

Status FileOutput::Write(const int16_t* samples, size_t count, int sourceRate) {
  return WriteResampledAhead(samples, count, sourceRate, nullptr);
}

Status FileOutput::WriteResampledAhead(const int16_t* samples, size_t count, int sourceRate,
                                       ResampledStart* start) {
  if (!failure_.ok()) return failure_;
  if (finished_) {
    return Status::Fail(ErrorCode::Argument, Quoted(path_) + " is complete and takes no more sound");
  }
  std::span<const int16_t> frames;
  Status converted = converter_.Convert(samples, count, sourceRate, start, &frames);
  if (!converted.ok()) return Failed(converted);
  return WriteFrames(frames);
}

Status FileOutput::Finish() {
  if (!failure_.ok() || finished_) return failure_;
  std::span<const int16_t> frames;
  Status drained = converter_.Drain(&frames);
  if (!drained.ok()) return Failed(drained);
  Status written = WriteFrames(frames);
  if (!written.ok()) return written;
  // libsndfile starts a FLAC stream at its first frames; without any it
  // would leave an empty file that no reader accepts. A failure to write
  // the header shows when closing.
  if (!wroteFrames_) sf_command(sound_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
  // Closing writes the header and whatever libsndfile still holds.
  int closed = sf_close(sound_);
  sound_ = nullptr;
  if (closed != 0) {
    if (file_.error() != 0) return Failed(WriteFailure(path_, file_.error()));
    return Failed(Status::Fail(ErrorCode::Write, "cannot write " + Quoted(path_) + ": " + sf_error_number(closed)));
  }
  if (!file_.Flush()) return Failed(WriteFailure(path_, file_.error()));
  Status published = Publish();
  if (!published.ok()) return Failed(published);
  finished_ = true;
  return Status::Ok();
}

// Some file systems report a lost write only when the file is closed, so the
// file is closed before it replaces anything under its name.
Status FileOutput::Publish() {
  if (onExisting_ == OnExisting::Replace) {
    Status replaceable = CheckReplaceable(path_);
    if (!replaceable.ok()) return replaceable;
  }
  if (temporaryPath_.empty()) return PublishUnnamed();
  if (!file_.Close()) return WriteFailure(path_, file_.error());
  int error = RenameNamed(temporaryPath_, path_, onExisting_);
  if (error != 0) return PublishFailure(path_, error);
  temporaryPath_.clear();
  cleanup_.Release();
  return Status::Ok();
}

// The unnamed file can only be linked while open, through /proc (linkat with
// AT_EMPTY_PATH would need CAP_DAC_READ_SEARCH). Linked straight onto a free
// name it is ours, and taken back if closing fails. linkat never replaces, so
// replacing links it to a hidden name, closes it and renames it; signals stay
// blocked meanwhile, so that only SIGKILL or a power cut in that instant
// could leave the hidden name behind.
Status FileOutput::PublishUnnamed() {
  const std::string self = "/proc/self/fd/" + std::to_string(file_.fd());
  struct stat own;
  if (::fstat(file_.fd(), &own) != 0) return WriteFailure(path_, errno);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    if (file_.Close()) return Status::Ok();
    RemoveOwn(path_, own);
    return WriteFailure(path_, file_.error());
  }
  if (errno != EEXIST || onExisting_ == OnExisting::Refuse) return PublishFailure(path_, errno);
  SignalsBlocked blocked;
  std::string hidden;
  int linked = -1;
  for (int attempt = 0; linked != 0 && attempt < 100; ++attempt) {
    hidden = HiddenName(path_);
    linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno != EEXIST) return PublishFailure(path_, errno);
  }
  if (linked != 0) return PublishFailure(path_, EEXIST);
  if (!file_.Close()) {
    ::unlink(hidden.c_str());
    return WriteFailure(path_, file_.error());
  }
  if (::rename(hidden.c_str(), path_.c_str()) == 0) return Status::Ok();
  int error = errno;
  ::unlink(hidden.c_str());
  return PublishFailure(path_, error);
}

// An unnamed file in directory, or -1 with errno set. A file system that
// does not offer them says EOPNOTSUPP (or, on older kernels, EISDIR or
// EINVAL); without /proc an unnamed file could never get its name.
int OpenUnnamed(const std::string& directory) {
  if (unnamedFilesRefused.load()) {
    errno = EOPNOTSUPP;
    return -1;
  }
  int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::faccessat(AT_FDCWD, self.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) != 0) {
    ::close(fd);
    errno = EOPNOTSUPP;
    return -1;
  }
  return fd;
}

bool RefusesUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

Status CheckFileDestination(const std::string& path, const AudioFormat& format) {
  int sfFormat = 0;
  return CheckDestination(path, format, &sfFormat);
}

Status OpenFileOutput(const std::string& path, const AudioFormat& format, OnExisting onExisting,
                      std::unique_ptr<AudioOutput>* output) {
  int sfFormat = 0;
  Status status = CheckDestination(path, format, &sfFormat);
  if (status.ok() && onExisting == OnExisting::Replace) status = CheckReplaceable(path);
  if (!status.ok()) return status;

  PathParts parts = SplitPath(path);
  std::string created;
  TemporaryFileCleanup cleanup;
  int fd = OpenUnnamed(parts.directory);
  if (fd < 0 && RefusesUnnamedFiles(errno)) {
    // Cut a long name so the temporary one still fits the system's limit.
    std::string stem = parts.name.substr(0, NAME_MAX - kTemporaryAffixes);
    std::string pattern = parts.directory + "/." + stem + ".XXXXXX";
    std::vector<char> temporaryPath(pattern.begin(), pattern.end());
    temporaryPath.push_back('\0');
    fd = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (fd >= 0) {
      created = temporaryPath.data();
      cleanup = TemporaryFileCleanup(created);
    }
  }
  if (fd < 0) return CreateFailure(path, parts.directory, errno);
  if (::fchmod(fd, NewFileMode()) != 0) {
    int error = errno;
    ::close(fd);
    if (!created.empty()) ::unlink(created.c_str());
    return WriteFailure(path, error);
  }
  auto file = std::make_unique<FileOutput>(path, onExisting, std::move(created), std::move(cleanup), fd, format);
  status = file->Open(format, sfFormat);
  if (!status.ok()) return status;
  *output = std::move(file);
  return Status::Ok();
}

bool ExistsUnreadable(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0 && errno == EACCES;
}

bool NameExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

Status NameExistsFailure(const std::string& path) {
  return Status::Fail(ErrorCode::NameTaken, "sound file " + Quoted(path) + " exists, not overwritten");
}

void RefuseUnnamedFilesForTesting(bool refuse) { unnamedFilesRefused.store(refuse); }

}  // namespace orvtts
