#include "audio/publishing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "temporary_kinds.h"

// Stands in for close in this test program: a descriptor open on a file below
// closeFailsBelow is closed, and the close reports EIO, as a file system that
// tells of a lost write only when the file is closed. namesAtFailedClose
// keeps what that directory held then.
namespace {
std::string closeFailsBelow;
std::vector<std::string> namesAtFailedClose;
}

extern "C" int close(int fd) {
  bool fails = false;
  if (!closeFailsBelow.empty()) {
    char target[PATH_MAX];
    ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    fails = length > 0 && std::string(target, static_cast<size_t>(length)).rfind(closeFailsBelow, 0) == 0;
  }
  if (::syscall(SYS_close, fd) != 0) return -1;
  if (!fails) return 0;
  namesAtFailedClose.clear();
  for (const auto& entry : std::filesystem::directory_iterator(closeFailsBelow)) {
    namesAtFailedClose.push_back(entry.path().filename().string());
  }
  std::sort(namesAtFailedClose.begin(), namesAtFailedClose.end());
  errno = EIO;
  return -1;
}

// Stands in for fdatasync likewise: a flush of a file below syncWatchedBelow
// records what that directory shows at the time (its names, and what
// "msg.wav" holds) and the size of the file flushed; it fails with EIO while
// syncFails is set.
namespace {
struct SyncSeen {
  std::vector<std::string> names;
  std::string atName;
  off_t size;
};
std::string syncWatchedBelow;
bool syncFails = false;
std::vector<SyncSeen> syncsSeen;
}  // namespace

extern "C" int fdatasync(int fd) {
  if (!syncWatchedBelow.empty()) {
    SyncSeen seen;
    for (const auto& entry : std::filesystem::directory_iterator(syncWatchedBelow)) {
      seen.names.push_back(entry.path().filename().string());
    }
    std::sort(seen.names.begin(), seen.names.end());
    if (FILE* atName = std::fopen((syncWatchedBelow + "msg.wav").c_str(), "r")) {
      char buffer[64];
      seen.atName.assign(buffer, std::fread(buffer, 1, sizeof buffer, atName));
      std::fclose(atName);
    }
    struct stat info;
    seen.size = ::fstat(fd, &info) == 0 ? info.st_size : -1;
    syncsSeen.push_back(seen);
    if (syncFails) {
      errno = EIO;
      return -1;
    }
  }
  return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

namespace orvtts {
namespace {

// A new file for path, in its directory as it is now.
Status CreateFor(const std::string& path, OnExisting onExisting, std::unique_ptr<PublishingFile>* file) {
  PublishingDirectory directory;
  Status opened = PublishingDirectory::Open(path.substr(0, path.rfind('/')), PublishingDirectory::Use::Creating, &directory);
  if (!opened.ok()) return opened;
  return PublishingFile::Create(std::move(directory), path, onExisting, file);
}

// The names in directory, sorted.
std::vector<std::string> TempDirEntries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool IsHiddenTemporary(const std::string& name) {
  return name.size() == std::strlen(".msg.wav.XXXXXX") && name.rfind(".msg.wav.", 0) == 0;
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// What becomes of the file once written.
enum class Ending { Publish, Abandon, Destroy };

struct PublishingCase {
  const char* label;
  OnExisting onExisting;
  const char* existing;   // what the name holds from the start, if anything
  const char* meanwhile;  // what another run writes there while the file is written, if anything
  Ending ending;
  ErrorCode code;
  const char* left;  // what the name holds at the end, if anything
};

const char kContents[] = "the new sound";

TEST(PublishingFile, ShowsNothingUnderTheNameUntilPublishedAndNeverClobbersUnasked) {
  const PublishingCase cases[] = {
      {"free name", OnExisting::Refuse, nullptr, nullptr, Ending::Publish, ErrorCode::Ok, kContents},
      {"free name, replacing", OnExisting::Replace, nullptr, nullptr, Ending::Publish, ErrorCode::Ok, kContents},
      {"older file replaced", OnExisting::Replace, "an older file", nullptr, Ending::Publish, ErrorCode::Ok,
       kContents},
      {"name taken meanwhile, refused", OnExisting::Refuse, nullptr, "another run's file", Ending::Publish,
       ErrorCode::NameTaken, "another run's file"},
      {"name taken meanwhile, replaced", OnExisting::Replace, nullptr, "another run's file", Ending::Publish,
       ErrorCode::Ok, kContents},
      {"abandoned", OnExisting::Refuse, nullptr, nullptr, Ending::Abandon, ErrorCode::Ok, nullptr},
      {"abandoned, replacing an older file", OnExisting::Replace, "an older file", nullptr, Ending::Abandon,
       ErrorCode::Ok, "an older file"},
      {"destroyed", OnExisting::Refuse, nullptr, nullptr, Ending::Destroy, ErrorCode::Ok, nullptr},
      {"destroyed, replacing an older file", OnExisting::Replace, "an older file", nullptr, Ending::Destroy,
       ErrorCode::Ok, "an older file"},
  };
  const mode_t mode = 0666 & ~CurrentUmask();
  for (const TemporaryKind& kind : kTemporaryKinds) {
    for (const PublishingCase& c : cases) {
      SCOPED_TRACE(std::string(kind.label) + ", " + c.label);
      NamedTemporaryFiles named(kind.named);
      TempDir tmp;
      const std::string path = tmp.File("msg.wav");
      if (c.existing != nullptr) tmp.Write("msg.wav", c.existing);
      std::unique_ptr<PublishingFile> file;
      ASSERT_TRUE(CreateFor(path, c.onExisting, &file).ok());
      ASSERT_EQ(file->contents().Write(kContents, std::strlen(kContents)), std::strlen(kContents));
      ASSERT_TRUE(file->contents().Flush());
      if (c.meanwhile != nullptr) tmp.Write("msg.wav", c.meanwhile);

      // Before publishing: the name as it was, and only the fallback's hidden file beside it.
      std::vector<std::string> listed = tmp.List();
      const bool taken = c.existing != nullptr || c.meanwhile != nullptr;
      ASSERT_EQ(listed.size(), size_t{kind.named} + size_t{taken});
      if (kind.named) {
        EXPECT_TRUE(IsHiddenTemporary(listed[0])) << listed[0];
      }
      if (taken) {
        EXPECT_EQ(listed.back(), "msg.wav");
        EXPECT_EQ(tmp.Read("msg.wav"), c.meanwhile != nullptr ? c.meanwhile : c.existing);
      }

      switch (c.ending) {
        case Ending::Publish: {
          Status published = file->Publish();
          EXPECT_EQ(published.code(), c.code);
          if (c.code == ErrorCode::NameTaken) {
            EXPECT_EQ(published.message(), "sound file \"" + path + "\" appeared meanwhile, not overwritten\n");
          }
          file.reset();
          break;
        }
        case Ending::Abandon:
          file->Abandon();
          break;
        case Ending::Destroy:
          file.reset();
          break;
      }
      if (c.left == nullptr) {
        EXPECT_TRUE(tmp.List().empty());
        continue;
      }
      EXPECT_EQ(tmp.List(), std::vector<std::string>{"msg.wav"});
      EXPECT_EQ(tmp.Read("msg.wav"), c.left);
      if (c.left == kContents) {
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
      }
    }
  }
}

// Replacing swaps the name over to the new file: a reader of the old one
// still reads it whole, and no reader sees a file half written.
TEST(PublishingFile, ReplacesAtomically) {
  for (const TemporaryKind& kind : kTemporaryKinds) {
    SCOPED_TRACE(kind.label);
    NamedTemporaryFiles named(kind.named);
    TempDir tmp;
    const std::string path = tmp.File("msg.wav");
    tmp.Write("msg.wav", "an older file");
    int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    struct stat old;
    ASSERT_EQ(::fstat(reader, &old), 0);

    std::unique_ptr<PublishingFile> file;
    ASSERT_TRUE(CreateFor(path, OnExisting::Replace, &file).ok());
    ASSERT_EQ(file->contents().Write(kContents, std::strlen(kContents)), std::strlen(kContents));
    ASSERT_TRUE(file->Publish().ok());

    struct stat now;
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    EXPECT_NE(now.st_ino, old.st_ino) << "written in place";
    char read[64] = {};
    EXPECT_EQ(::pread(reader, read, sizeof read - 1, 0), static_cast<ssize_t>(std::strlen("an older file")));
    EXPECT_STREQ(read, "an older file");
    ::close(reader);
    EXPECT_EQ(tmp.Read("msg.wav"), kContents);
    EXPECT_EQ(tmp.List(), std::vector<std::string>{"msg.wav"});
  }
}

// Some file systems report a lost write only when the file is closed: the
// file is closed before it takes its name from anything.
TEST(PublishingFile, AFailedCloseLosesNeitherTheOldFileNorAnother) {
  struct Case {
    const char* label;
    OnExisting onExisting;
    const char* existing;  // the file the name holds from the start, if any
  };
  const Case cases[] = {
      {"free name", OnExisting::Refuse, nullptr},
      {"free name, replacing", OnExisting::Replace, nullptr},
      {"replacing an older file", OnExisting::Replace, "an older file"},
  };
  for (const TemporaryKind& kind : kTemporaryKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.label) + ", " + c.label);
      NamedTemporaryFiles named(kind.named);
      TempDir tmp;
      if (c.existing != nullptr) tmp.Write("msg.wav", c.existing);
      std::unique_ptr<PublishingFile> file;
      ASSERT_TRUE(CreateFor(tmp.File("msg.wav"), c.onExisting, &file).ok());
      ASSERT_EQ(file->contents().Write(kContents, std::strlen(kContents)), std::strlen(kContents));
      closeFailsBelow = tmp.path() + "/";
      Status published = file->Publish();
      closeFailsBelow.clear();
      EXPECT_EQ(published.code(), ErrorCode::Write);
      EXPECT_EQ(published.message(), "cannot write \"" + tmp.File("msg.wav") + "\": Input/output error\n");
      // A hidden name exists only for the named file, or to replace a file.
      // An unnamed file took a free name straight away.
      bool hidden = kind.named || c.existing != nullptr;
      bool final = !kind.named || c.existing != nullptr;
      ASSERT_EQ(namesAtFailedClose.size(), size_t{hidden} + size_t{final});
      if (hidden) {
        EXPECT_EQ(namesAtFailedClose[0].rfind(".msg.wav.", 0), 0u);
      }
      if (final) {
        EXPECT_EQ(namesAtFailedClose.back(), "msg.wav");
      }
      file.reset();
      if (c.existing != nullptr) {
        EXPECT_EQ(tmp.List(), std::vector<std::string>{"msg.wav"});
        EXPECT_EQ(tmp.Read("msg.wav"), c.existing);
      } else {
        EXPECT_TRUE(tmp.List().empty());
      }
    }
  }
}

// The name is given only once the data are on the disk, so that a power cut
// leaves the file whole or absent; a failed flush gives no name and leaves
// the older file as it was.
TEST(PublishingFile, NamesAFileOnlyOnceItsDataAreOnTheDisk) {
  ASSERT_TRUE(DurablePublishing());
  struct Case {
    const char* label;
    OnExisting onExisting;
    const char* existing;  // the file the name holds from the start, if any
    bool syncFails;
  };
  const Case cases[] = {
      {"free name", OnExisting::Refuse, nullptr, false},
      {"replacing an older file", OnExisting::Replace, "an older file", false},
      {"free name, flush fails", OnExisting::Refuse, nullptr, true},
      {"replacing an older file, flush fails", OnExisting::Replace, "an older file", true},
  };
  for (const TemporaryKind& kind : kTemporaryKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.label) + ", " + c.label);
      NamedTemporaryFiles named(kind.named);
      TempDir tmp;
      if (c.existing != nullptr) tmp.Write("msg.wav", c.existing);
      std::unique_ptr<PublishingFile> file;
      ASSERT_TRUE(CreateFor(tmp.File("msg.wav"), c.onExisting, &file).ok());
      // Past the buffer, so that some of the data are written before Publish.
      const std::string contents(100 * 1024, 'x');
      ASSERT_EQ(file->contents().Write(contents.data(), contents.size()), contents.size());
      syncsSeen.clear();
      syncWatchedBelow = tmp.path() + "/";
      syncFails = c.syncFails;
      Status published = file->Publish();
      syncWatchedBelow.clear();
      syncFails = false;
      file.reset();

      ASSERT_EQ(syncsSeen.size(), 1u);
      EXPECT_EQ(syncsSeen[0].size, static_cast<off_t>(contents.size()));
      EXPECT_EQ(syncsSeen[0].atName, c.existing != nullptr ? c.existing : "");
      EXPECT_EQ(syncsSeen[0].names.size(), size_t{kind.named} + size_t{c.existing != nullptr});
      const std::string left = c.syncFails ? (c.existing != nullptr ? c.existing : "") : contents;
      if (c.syncFails) {
        EXPECT_EQ(published.code(), ErrorCode::Write);
        EXPECT_EQ(published.message(), "cannot write \"" + tmp.File("msg.wav") + "\": Input/output error\n");
      } else {
        EXPECT_TRUE(published.ok()) << published.message();
      }
      if (left.empty()) {
        EXPECT_TRUE(tmp.List().empty());
      } else {
        EXPECT_EQ(tmp.List(), std::vector<std::string>{"msg.wav"});
        EXPECT_EQ(tmp.Read("msg.wav"), left);
      }
    }
  }
}

TEST(PublishingFile, WaitsForTheDiskUnlessTheEnvironmentSaysNo) {
  const struct {
    const char* value;
    bool durable;
  } cases[] = {{nullptr, true}, {"", true}, {"1", true}, {"yes", true}, {"0", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(DurableSetting(c.value), c.durable) << (c.value != nullptr ? c.value : "unset");
  }
}

// The directory renamed, or the symbolic link that names it re-pointed,
// while the file is written: the file is published into the directory it was
// created in, or given up there, and nothing appears in another.
TEST(PublishingFile, StaysWithItsDirectoryWhenThePathChanges) {
  struct Case {
    const char* label;
    bool repointed;  // out is a symbolic link, re-pointed to elsewhere; else out is renamed to moved
    OnExisting onExisting;
    bool publish;  // else abandoned
  };
  const Case cases[] = {
      {"renamed, published", false, OnExisting::Refuse, true},
      {"renamed, replacing", false, OnExisting::Replace, true},
      {"renamed, abandoned", false, OnExisting::Refuse, false},
      {"re-pointed, published", true, OnExisting::Refuse, true},
      {"re-pointed, replacing", true, OnExisting::Replace, true},
      {"re-pointed, abandoned", true, OnExisting::Replace, false},
  };
  for (const TemporaryKind& kind : kTemporaryKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.label) + ", " + c.label);
      NamedTemporaryFiles named(kind.named);
      TempDir tmp;
      // The directory checked: "first"; "elsewhere" is what out points at later.
      ASSERT_EQ(::mkdir(tmp.File("first").c_str(), 0755), 0);
      ASSERT_EQ(::mkdir(tmp.File("elsewhere").c_str(), 0755), 0);
      if (c.repointed) {
        ASSERT_EQ(::symlink("first", tmp.File("out").c_str()), 0);
      }
      const bool replacing = c.onExisting == OnExisting::Replace;
      if (replacing) tmp.Write("first/msg.wav", "an older file");
      if (replacing) tmp.Write("elsewhere/msg.wav", "another file");
      const std::string checked = c.repointed ? "first" : "moved";
      const std::string path = c.repointed ? tmp.File("out/msg.wav") : tmp.File("first/msg.wav");

      std::unique_ptr<PublishingFile> file;
      ASSERT_TRUE(CreateFor(path, c.onExisting, &file).ok());
      ASSERT_EQ(file->contents().Write(kContents, std::strlen(kContents)), std::strlen(kContents));
      if (c.repointed) {
        ASSERT_EQ(::unlink(tmp.File("out").c_str()), 0);
        ASSERT_EQ(::symlink("elsewhere", tmp.File("out").c_str()), 0);
      } else {
        ASSERT_EQ(::rename(tmp.File("first").c_str(), tmp.File("moved").c_str()), 0);
      }
      if (c.publish) {
        Status published = file->Publish();
        EXPECT_TRUE(published.ok()) << published.message();
      }
      file.reset();

      const std::vector<std::string> onlyTheName = {"msg.wav"};
      if (c.publish) {
        EXPECT_EQ(tmp.Read(checked + "/msg.wav"), kContents);
      }
      EXPECT_EQ(TempDirEntries(tmp.File(checked)), c.publish || replacing ? onlyTheName : std::vector<std::string>{});
      EXPECT_EQ(TempDirEntries(tmp.File("elsewhere")), replacing ? onlyTheName : std::vector<std::string>{});
      if (replacing) {
        EXPECT_EQ(tmp.Read("elsewhere/msg.wav"), "another file");
      }
      if (!c.publish && replacing) {
        EXPECT_EQ(tmp.Read(checked + "/msg.wav"), "an older file");
      }
    }
  }
}

}  // namespace
}  // namespace orvtts
