#include "c_interface/file_destination.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "temp_dir.h"

namespace orvtts {
namespace {

ProbedName Probed(bool unreadable, bool existed) {
  ProbedName probed;
  probed.unreadable = unreadable;
  probed.existed = existed;
  return probed;
}

TEST(ProbedName, SeesWhatIsAtTheName) {
  TempDir dir;
  dir.Write("plain.wav", "a file");
  dir.Write("locked.wav", "a file the caller may not read");
  ASSERT_EQ(::chmod(dir.File("locked.wav").c_str(), 0200), 0);
  ASSERT_EQ(::symlink(dir.File("nowhere.wav").c_str(), dir.File("dangling.wav").c_str()), 0);
  // Root reads every file: only another user finds the locked one unreadable.
  const bool lockedOut = ::geteuid() != 0;
  struct Case {
    const char* name;
    bool unreadable;
    bool existed;
  };
  const Case cases[] = {
      {"free.wav", false, false},
      {"plain.wav", false, true},
      {"dangling.wav", false, true},
      {"locked.wav", lockedOut, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbedName probed = ProbedName::Of(dir.File(c.name));
    EXPECT_EQ(probed.unreadable, c.unreadable);
    EXPECT_EQ(probed.existed, c.existed);
  }
}

TEST(OnExistingFor, ReplacesWhereDocumentedOrWhereTheProbeCouldNotRead) {
  struct Case {
    bool replaceDocumented;
    bool unreadable;
    bool existed;
    OnExisting expected;
  };
  const Case cases[] = {
      {false, false, false, OnExisting::Refuse},   {false, false, true, OnExisting::Refuse},
      {false, true, true, OnExisting::Replace},    {true, false, false, OnExisting::Replace},
      {true, false, true, OnExisting::Replace},    {true, true, true, OnExisting::Replace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "documented " << c.replaceDocumented << ", unreadable " << c.unreadable
                                      << ", existed " << c.existed);
    EXPECT_EQ(OnExistingFor(c.replaceDocumented, Probed(c.unreadable, c.existed)), c.expected);
  }
}

TEST(CompletedFile, SaysExistsOnlyForARefusedNameThatHeldAFileFromTheStart) {
  const std::string path = "out/msg.wav";
  const Status taken = Status::Fail(ErrorCode::NameTaken, "sound file \"out/msg.wav\" appeared meanwhile, not overwritten");
  const Status write = Status::Fail(ErrorCode::Write, "cannot write \"out/msg.wav\": Input/output error");
  struct Case {
    const char* label;
    Status finished;
    bool existed;
    ErrorCode code;
    std::string message;
  };
  const Case cases[] = {
      {"taken, there from the start", taken, true, ErrorCode::NameTaken,
       "sound file \"out/msg.wav\" exists, not overwritten\n"},
      {"taken meanwhile", taken, false, ErrorCode::NameTaken, taken.message()},
      {"another failure", write, true, ErrorCode::Write, write.message()},
      {"published", Status::Ok(), true, ErrorCode::Ok, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Status completed = CompletedFile(c.finished, path, Probed(false, c.existed));
    EXPECT_EQ(completed.code(), c.code);
    EXPECT_EQ(completed.message(), c.message);
  }
}

}  // namespace
}  // namespace orvtts
