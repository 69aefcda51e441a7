/*
 * Stages the fault tests' conditions with plain Linux calls: mounts a test can drop again, a
 * program run as an unprivileged user, and a child process fed through a pipe. Mounts and children
 * belong to objects whose destructors undo them, and a negative process id marks a child that was
 * never started or is already reaped, so no signal goes to a stranger's process. A set-up step
 * that the machine does not permit is recorded for the test to skip on, while a failed copy, pipe
 * or temporary file throws.
 */
#include "fault_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sndfile.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>

#include "temp_dir.h"

namespace fs = std::filesystem;

std::vector<std::string> TemporaryFiles(const std::string& directory) {
  // The whole name must match: ".msg001.wav.a1B2c3" does, while ".msg001.wav" does not, since
  // "wav" has three characters and not six.
  static const std::regex temporaryName(R"(\..+\.[A-Za-z0-9]{6})");
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a directory that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, temporaryName)) names.push_back(name);
  }
  return names;
}

long SoundFrames(const std::string& path) {
  // libsndfile wants the format field zero when it opens a file for reading, and fills the
  // structure during sf_open, so the frame count outlives the close.
  SF_INFO info = {};
  SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
  if (sound == nullptr) return -1;
  sf_close(sound);
  return static_cast<long>(info.frames);
}

TmpfsMount::TmpfsMount(const std::string& directory, long sizeBytes) : directory_(directory) {
  const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0777";
  mounted_ = mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

TmpfsMount::~TmpfsMount() {
  // A lazy unmount succeeds even if something still has a file open below the directory.
  if (mounted_) umount2(directory_.c_str(), MNT_DETACH);
}

namespace {

// Moves the test process into a mount namespace of its own, once; the reason
// it could not, or empty.
std::string PrivateMountNamespace() {
  // The static initializer runs once per process, and later mounts get the same answer, a failure
  // included.
  static const std::string reason = [] {
    if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace of its own: ") + strerror(errno);
    // A new namespace copies the propagation type of its mounts; if "/" stayed shared, the test's
    // mounts would still spread to the original namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("cannot make the mounts private: ") + strerror(errno);
    }
    return std::string();
  }();
  return reason;
}

// A mounted file system has a device number of its own, so a directory that differs from its
// parent is a mount point.
bool SameDevice(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev;
}

}  // namespace

BindfsMount::BindfsMount(const std::string& source, const std::string& directory) : directory_(directory) {
  const char* const bindfs = "/usr/bin/bindfs";
  if (geteuid() != 0) {
    skipReason_ = "mounting FUSE needs root";
  } else if (access("/dev/fuse", R_OK | W_OK) != 0) {
    skipReason_ = std::string("/dev/fuse is not available: ") + strerror(errno);
  } else if (access(bindfs, X_OK) != 0) {
    skipReason_ = "bindfs is not installed (scripts/install-deps)";
  } else {
    skipReason_ = PrivateMountNamespace();
  }
  if (!skipReason_.empty()) return;
  daemon_ = fork();
  if (daemon_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(devNull, 1);
    RestoreDefaultSignals();
    // With -f bindfs stays in the foreground, so daemon_ is the process that serves the mount and
    // its early end can be noticed.
    execl(bindfs, bindfs, "-f", source.c_str(), directory.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string parent = fs::path(directory).parent_path().string();
  bool ended = false;
  WaitUntil([&] { return !SameDevice(directory, parent) || (ended = waitpid(daemon_, nullptr, WNOHANG) != 0); }, 30);
  // waitpid has already reaped the child, and its id may be reused, so the destructor must not
  // signal it. After a mere timeout daemon_ stays set and the destructor still kills it.
  if (ended) daemon_ = -1;
  if (SameDevice(directory, parent)) skipReason_ = "bindfs did not mount " + directory;
}

BindfsMount::~BindfsMount() {
  if (daemon_ <= 0) return;
  umount2(directory_.c_str(), MNT_DETACH);
  kill(daemon_, SIGKILL);
  waitpid(daemon_, nullptr, 0);
}

namespace {

// LSAN_OPTIONS with its suppressions file replaced by a copy in directory,
// which the unprivileged program can read; empty when it names none.
std::string LeakOptionsWithCopiedSuppressions(const fs::path& directory) {
  const char* options = std::getenv("LSAN_OPTIONS");
  if (options == nullptr) return "";
  std::string text = options;
  const std::string key = "suppressions=";
  const size_t start = text.find(key);
  if (start == std::string::npos) return "";
  const size_t valueStart = start + key.size();
  // The value ends at the next colon or at the end of the text, where find returns npos. In
  // "suppressions=/a/b.supp:max_leaks=5" it spans positions 13 to 22.
  const size_t valueEnd = std::min(text.find(':', valueStart), text.size());
  const fs::path copy = directory / "lsan.supp";
  fs::copy_file(text.substr(valueStart, valueEnd - valueStart), copy);
  fs::permissions(copy, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  return "LSAN_OPTIONS=" + text.replace(valueStart, valueEnd - valueStart, copy.string());
}

}  // namespace

ProgramRun RunUnprivileged(ProgramCall call) {
  if (geteuid() != 0) return RunProgram(call);
  TempDir scratch;
  const fs::path root = scratch.path();
  const fs::path program = root / "bin" / fs::path(call.program).filename();
  fs::create_directories(root / "bin");
  fs::create_directories(root / "lib");
  fs::copy_file(call.program, program);
  for (const auto& entry : fs::directory_iterator(fs::path(call.program).parent_path().parent_path() / "lib")) {
    if (entry.is_regular_file() && entry.path().extension() == ".so") {
      fs::copy_file(entry.path(), root / "lib" / entry.path().filename());
    }
  }
  const fs::perms readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;
  for (const auto& entry : fs::recursive_directory_iterator(root)) fs::permissions(entry.path(), readable);
  // The recursive iterator visits what lies below root but not root itself.
  fs::permissions(root, readable);

  // The copied generation-6 program's run path still names the build tree.
  std::vector<std::string> env = {"LD_LIBRARY_PATH=" + (root / "lib").string()};
  const std::string leakOptions = LeakOptionsWithCopiedSuppressions(root);
  if (!leakOptions.empty()) env.push_back(leakOptions);
  env.insert(env.end(), call.env.begin(), call.env.end());
  call.env = env;

  // Clearing the supplementary groups matters because root's groups could still grant access. The
  // "--" keeps setpriv from reading the program's options as its own.
  std::vector<std::string> args = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", program.string()};
  args.insert(args.end(), call.args.begin(), call.args.end());
  if (call.argv0.empty()) call.argv0 = call.program;
  call.program = "/usr/bin/setpriv";
  call.args = args;
  return RunProgram(call);
}

// Sets mode 0777 on the directory alone; entries in it keep their modes, and a sticky bit is
// cleared, so set that afterwards.
void OpenToEveryone(const std::string& directory) {
  fs::permissions(directory, fs::perms::all);
}

BackgroundProgram::BackgroundProgram(const ProgramCall& call) {
  char pattern[] = "/tmp/sbm-fault-err-XXXXXX";
  const int err = mkstemp(pattern);
  if (err < 0) throw std::runtime_error("mkstemp failed");
  errPath_ = pattern;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");

  std::vector<std::string> strings = {call.argv0.empty() ? call.program : call.argv0};
  strings.insert(strings.end(), call.args.begin(), call.args.end());
  std::vector<char*> argv;
  // argv points into strings, which must not change or go away before the exec.
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    dup2(pipeEnds[0], 0);
    dup2(err, 2);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    close(pipeEnds[0]);
    // A child that kept the pipe's write end would never see the end of its own standard input.
    close(pipeEnds[1]);
    for (int fd : call.closedDescriptors) close(fd);
    if (!call.cwd.empty() && chdir(call.cwd.c_str()) != 0) _exit(126);
    for (const std::string& entry : call.env) putenv(const_cast<char*>(entry.c_str()));
    // Ignored signals and the blocked mask survive an exec, so they are reset here, including the
    // SIGPIPE setting that an earlier object left in this process.
    RestoreDefaultSignals();
    execv(call.program.c_str(), argv.data());
    _exit(127);
  }
  close(pipeEnds[0]);
  close(err);
  input_ = pipeEnds[1];
  signal(SIGPIPE, SIG_IGN);  // a program that ended early must not end the test
}

BackgroundProgram::~BackgroundProgram() {
  CloseInput();
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  unlink(errPath_.c_str());
}

// Loops because a write to a pipe may take just part of the text; on an error the rest is dropped
// silently.
void BackgroundProgram::Write(const std::string& text) {
  size_t done = 0;
  while (input_ >= 0 && done < text.size()) {
    const ssize_t written = write(input_, text.data() + done, text.size() - done);
    if (written <= 0) break;
    done += static_cast<size_t>(written);
  }
}

void BackgroundProgram::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

void BackgroundProgram::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

// Reaps the program at most once: a later call returns -1. A program ended by SIGINT (2) gives
// 130.
int BackgroundProgram::Wait(int timeoutSeconds) {
  if (pid_ <= 0) return -1;
  int raw = 0;
  const bool ended = WaitUntil([&] { return waitpid(pid_, &raw, WNOHANG) == pid_; }, timeoutSeconds);
  if (!ended) return -1;  // the destructor kills it
  pid_ = -1;
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return WEXITSTATUS(raw);
}

// Reads the file afresh on each call, so it also works while the program runs.
std::string BackgroundProgram::Err() const {
  std::ifstream in(errPath_, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PauseBriefly() { usleep(10 * 1000); }
