/*
 * Checks how what stood at a destination's name before writing shapes the outcome: probing the
 * name, choosing between replacing and refusing, and wording the final status. Only the probe
 * touches real files; the completion cases set the probed state by hand.
 */
#include "c_interface/file_destination.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "temp_dir.h"

namespace orvtts {
namespace {

ProbedName Probed(bool existed) {
  ProbedName probed;
  probed.existed = existed;
  return probed;
}

TEST(ProbedName, TakesAnythingAtTheNameAsExisting) {
  TempDir dir;
  dir.Write("plain.wav", "a file");
  dir.Write("locked.wav", "a file the caller may not read");
  ASSERT_EQ(::chmod(dir.File("locked.wav").c_str(), 0200), 0);
  // The target is never created, so a probe that followed the link would find nothing, yet the
  // name itself is taken.
  ASSERT_EQ(::symlink(dir.File("nowhere.wav").c_str(), dir.File("dangling.wav").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.File("directory.wav").c_str(), 0700), 0);
  // Opening a FIFO for reading normally waits for a writer, so a probe that did so would hang
  // here.
  ASSERT_EQ(::mkfifo(dir.File("fifo.wav").c_str(), 0600), 0);
  struct Case {
    const char* name;
    bool existed;
  };
  const Case cases[] = {
      {"free.wav", false},   {"plain.wav", true},     {"dangling.wav", true},
      {"locked.wav", true},  {"directory.wav", true}, {"fifo.wav", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProbedName::Of(dir.File(c.name)).existed, c.existed);
  }
}

TEST(OnExistingFor, ReplacesOnlyWhereDocumented) {
  EXPECT_EQ(OnExistingFor(true), OnExisting::Replace);
  EXPECT_EQ(OnExistingFor(false), OnExisting::Refuse);
}

// The code is the same whether the file was there from the start or appeared meanwhile; only the
// message differs. Every other status, success included, must pass through unchanged even when
// existed is true.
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
    Status completed = CompletedFile(c.finished, path, Probed(c.existed));
    EXPECT_EQ(completed.code(), c.code);
    EXPECT_EQ(completed.message(), c.message);
  }
}

}  // namespace
}  // namespace orvtts
