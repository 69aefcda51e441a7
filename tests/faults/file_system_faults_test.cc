// Both programs with the real engines when the file system fails them: a disk
// that fills in the middle of a file, a directory they may not write in, an
// output directory that disappears during the run. Each run ends with the
// engine's message and the documented status, leaves no partial or temporary
// file, and keeps the files it completed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "fault_support.h"
#include "status.h"
#include "temp_dir.h"

namespace {

using orvtts::ErrorCode;

int Code(ErrorCode code) { return static_cast<int>(code); }

struct Program {
  const char* name;
  const char* path;
  std::vector<std::string> args;  // before the input file; output goes to out/
  const char* firstFile;          // the first line's file, in out/
  const char* secondFile;         // the long line's file, in out/
};

const Program kPrograms[] = {
    {"SpeechBatchMaker6", SBM6_PATH, {"-q", "-o", "out/msg"}, "msg000.wav", "msg001.wav"},
    {"SpeechBatchMaker7", SBM7_PATH, {"-q", "-o", "out/msg"}, "msg001.wav", "msg002.wav"},
};

ProgramCall CallFor(const Program& program, const TempDir& work, const std::string& input) {
  ProgramCall call;
  call.program = program.path;
  call.args = program.args;
  call.args.push_back(input);
  call.cwd = work.path();
  return call;
}

// The second line meets a full disk: a long one while it is read (the
// engine's 64 KB write buffer overflows), a short one when its file is
// completed. Generation 6 completes a file in a call of its own, whose failure
// ends the run; generation 7 completes it within the read.
struct DiskFullCase {
  const char* label;
  const char* secondLine;
  int gen6Status;
  int gen7Status;
};

const DiskFullCase kDiskFullCases[] = {
    {"while reading",
     "This message is long enough to need far more room than the tiny disk has left, so the "
     "engine runs out of space in the middle of writing it, and has to give the file up.",
     0, 0},
    {"while completing", "Yes.", Code(ErrorCode::DiskFull), 0},
};

TEST(DiskFull, FileInProgressIsGivenUpAndCompletedOneStays) {
  for (const Program& program : kPrograms) {
    // How much room the first file takes, measured on an ordinary disk.
    TempDir probe;
    probe.Write("first.txt", "Hello world.\n");
    std::filesystem::create_directory(probe.File("out"));
    ASSERT_EQ(RunProgram(CallFor(program, probe, "first.txt")).status, 0);
    const std::string firstFile = std::string("out/") + program.firstFile;
    const long firstSize = static_cast<long>(std::filesystem::file_size(probe.File(firstFile)));

    for (const DiskFullCase& c : kDiskFullCases) {
      SCOPED_TRACE(std::string(program.name) + ", " + c.label);
      TempDir work;
      work.Write("in.txt", std::string("Hello world.\n") + c.secondLine + "\n");
      std::filesystem::create_directory(work.File("out"));
      // Room for the first file and not quite one page more.
      TmpfsMount disk(work.File("out"), (firstSize / 4096 + 2) * 4096);
      if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";

      ProgramRun run = RunProgram(CallFor(program, work, "in.txt"));
      EXPECT_EQ(run.status, program.path == std::string(SBM6_PATH) ? c.gen6Status : c.gen7Status) << run.err;
      EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
      EXPECT_EQ(work.Read(firstFile), probe.Read(firstFile));
      EXPECT_FALSE(work.Exists(std::string("out/") + program.secondFile));
      EXPECT_EQ(TemporaryFiles(work.File("out")), std::vector<std::string>{});
    }
  }
}

TEST(UnwritableDirectory, EndsWithTheEnginesCodeAndWritesNothing) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    TempDir work;
    OpenToEveryone(work.path());
    work.Write("in.txt", "Hello world.\n");
    chmod(work.File("in.txt").c_str(), 0644);
    std::filesystem::create_directory(work.File("out"));
    chmod(work.File("out").c_str(), 0555);

    ProgramRun run = RunUnprivileged(CallFor(program, work, "in.txt"));
    EXPECT_EQ(run.status, Code(ErrorCode::NotWritable)) << run.err;
    EXPECT_NE(run.err.find("cannot write in directory \"out\": Permission denied"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(work.File("out")));
  }
}

// A file the user may not read is taken, as anything at a name is: generation
// 6's probe numbers past it and keeps it; generation 7's engine numbers its
// template itself and replaces it, as fopen(name, "w") would have written it.
TEST(UnreadableFile, IsTakenByTheProbeAndReplacedByTheTemplate) {
  struct Case {
    const Program& program;
    const char* unreadable;
    std::vector<std::string> written;  // besides the unreadable one, if kept
  };
  const Case cases[] = {
      {kPrograms[0], "msg000.wav", {"msg001.wav", "msg002.wav"}},
      {kPrograms[1], "msg001.wav", {"msg001.wav", "msg002.wav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.name);
    TempDir work;
    OpenToEveryone(work.path());
    work.Write("in.txt", "Hello world.\nGood morning.\n");
    chmod(work.File("in.txt").c_str(), 0644);
    std::filesystem::create_directory(work.File("out"));
    OpenToEveryone(work.File("out"));
    const std::string unreadable = std::string("out/") + c.unreadable;
    work.Write(unreadable, "write-only");
    chmod(work.File(unreadable).c_str(), geteuid() == 0 ? 0222 : 0200);

    ProgramRun run = RunUnprivileged(CallFor(c.program, work, "in.txt"));
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(work.File("out"))) {
      const std::string name = entry.path().filename().string();
      if (name == c.unreadable && SoundFrames(entry.path().string()) < 0) continue;  // kept as it was
      files.push_back(name);
      EXPECT_GT(SoundFrames(entry.path().string()), 0) << name;
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.written);
  }
}

// A FIFO at a candidate name is taken like a file, and probing it never
// waits for a writer.
TEST(FifoAtACandidateName, IsTakenWithoutBlocking) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* written;
  };
  const Case cases[] = {
      {SBM6_PATH, {"-q", "-o", "p", "-v", "kal16", "in.txt"}, "p001.wav"},
      {SBM7_PATH, {"-q", "-v", "kal16", "in.txt"}, "Hello 001.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    TempDir work;
    work.Write("in.txt", "Hello\n");
    ASSERT_EQ(mkfifo(work.File("p000.wav").c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(work.File("Hello.wav").c_str(), 0644), 0);
    ProgramCall call;
    call.program = c.program;
    call.args = c.args;
    call.cwd = work.path();
    call.timeoutSeconds = 60;
    const ProgramRun run = RunProgram(call);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_GT(SoundFrames(work.File(c.written)), 0) << run.err;
  }
}

TEST(OutputDirectoryRemoved, LaterFilesFailWithTheirMessage) {
  // Generation 6 ends at the destination it cannot set; for generation 7,
  // whose engine opens each file as it reads, it is a failed read.
  const int expectedStatus[] = {Code(ErrorCode::NoDirectory), 0};
  for (size_t p = 0; p < std::size(kPrograms); ++p) {
    const Program& program = kPrograms[p];
    SCOPED_TRACE(program.name);
    TempDir work;
    std::filesystem::create_directory(work.File("out"));
    ProgramCall call = CallFor(program, work, "");
    call.args.pop_back();  // read standard input, line by line
    BackgroundProgram running(call);
    running.Write("Hello world.\n");
    ASSERT_TRUE(WaitUntil([&] { return work.Exists(std::string("out/") + program.firstFile); }, 60))
        << running.Err();
    std::filesystem::remove_all(work.File("out"));
    running.Write("Good morning.\n");
    running.CloseInput();

    EXPECT_EQ(running.Wait(60), expectedStatus[p]) << running.Err();
    EXPECT_NE(running.Err().find("directory \"out\" does not exist"), std::string::npos) << running.Err();
    EXPECT_FALSE(work.Exists("out"));
    EXPECT_EQ(TemporaryFiles(work.path()), std::vector<std::string>{});
  }
}

}  // namespace
