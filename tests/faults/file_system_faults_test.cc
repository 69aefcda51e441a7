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

// The names in work that hold sound, in order.
std::vector<std::string> SoundFiles(const TempDir& work) {
  std::vector<std::string> sounds;
  for (const std::string& name : work.List()) {
    if (SoundFrames(work.File(name)) > 0) sounds.push_back(name);
  }
  return sounds;
}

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

// Whatever exists at a name takes it, for the programs' probes and the
// engines alike: a probed name numbers on past it, a name documented to
// replace replaces what it can, and what it cannot is refused by name. Gen
// 6 goes on with the next text file; gen 7's template ends the run, since
// every later message would meet the same number. The summary counts the
// files written.
TEST(TakenNames, NumberOnReplaceOrRefuseByName) {
  struct Case {
    const char* label;
    const char* program;
    std::vector<std::string> args;  // the input is in.txt
    std::string input;
    void (*stage)(const TempDir& work);
    int status;
    std::string message;                // found on standard error
    std::vector<std::string> sounds;    // sound files written
  };
  const Case cases[] = {
      {"gen 6 numbers past a dangling symlink", SBM6_PATH, {"-o", "p"}, "Hello.\nBye.\n",
       [](const TempDir& work) { symlink("/nonexistent", work.File("p000.wav").c_str()); }, 0,
       "\n2 message files wrote\n", {"p001.wav", "p002.wav"}},
      {"gen 6 -n refuses a directory by name and goes on", SBM6_PATH, {"-q", "-n"}, "a.txt\nb.txt\n",
       [](const TempDir& work) {
         work.Write("a.txt", "Hello.\n");
         work.Write("b.txt", "Bye.\n");
         mkdir(work.File("a.wav").c_str(), 0755);
       },
       0, "cannot replace \"a.wav\": Is a directory", {"b.wav"}},
      {"gen 7 numbers a derived name past a dangling symlink", SBM7_PATH, {"-q"}, "Hello world\nHello world\n",
       [](const TempDir& work) { symlink("/nonexistent", work.File("Hello world.wav").c_str()); }, 0, "",
       {"Hello world 001.wav", "Hello world 002.wav"}},
      {"gen 7 template replaces a dangling symlink and a FIFO", SBM7_PATH, {"-q", "-o", "p"}, "Hello.\nBye.\n",
       [](const TempDir& work) {
         symlink(work.File("target.wav").c_str(), work.File("p001.wav").c_str());
         mkfifo(work.File("p002.wav").c_str(), 0644);
       },
       0, "", {"p001.wav", "p002.wav"}},
      {"gen 7 template ends at a directory", SBM7_PATH, {"-q", "-o", "p"}, "Hello.\nBye.\nLater.\n",
       [](const TempDir& work) { mkdir(work.File("p002.wav").c_str(), 0755); }, Code(ErrorCode::NotReplaceable),
       "cannot replace \"p002.wav\": Is a directory", {"p001.wav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir work;
    work.Write("in.txt", c.input);
    c.stage(work);
    ProgramCall call;
    call.program = c.program;
    call.args = c.args;
    call.args.push_back("in.txt");
    call.cwd = work.path();
    call.timeoutSeconds = 60;
    const ProgramRun run = RunProgram(call);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(SoundFiles(work), c.sounds);
    EXPECT_FALSE(work.Exists("target.wav"));
    EXPECT_EQ(TemporaryFiles(work.path()), std::vector<std::string>{});
  }
}

// Another user's entries in a sticky directory: gen 6's probe numbers past
// an empty 0600 file; gen 7's template cannot replace a symlink and says so,
// rather than that the directory is not writable.
TEST(TakenNames, OtherUsersEntriesInAStickyDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to own the entries and to run the programs as nobody";
  struct Case {
    const char* program;
    const char* entry;
    bool symlinkEntry;
    int status;
    std::string message;
    std::vector<std::string> sounds;
  };
  const Case cases[] = {
      {SBM6_PATH, "p000.wav", false, 0, "\n2 message files wrote\n", {"p001.wav", "p002.wav"}},
      {SBM7_PATH, "p001.wav", true, Code(ErrorCode::NotReplaceable),
       "cannot replace \"p001.wav\": Operation not permitted", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    TempDir work;
    OpenToEveryone(work.path());
    chmod(work.path().c_str(), 01777);
    work.Write("in.txt", "Hello.\nBye.\n");
    chmod(work.File("in.txt").c_str(), 0644);
    if (c.symlinkEntry) {
      ASSERT_EQ(symlink("/nonexistent", work.File(c.entry).c_str()), 0);
    } else {
      work.Write(c.entry, "");
      chmod(work.File(c.entry).c_str(), 0600);
    }
    ProgramCall call;
    call.program = c.program;
    call.args = {"-o", "p", "in.txt"};
    call.cwd = work.path();
    const ProgramRun run = RunUnprivileged(call);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(SoundFiles(work), c.sounds);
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

// The output directory's path re-pointed while a file in it is written (a
// directory symlink swapped at once, so the text stays readable through it),
// on a file system without unnamed files (a FUSE mount), where the hidden
// file shows: the file is published into the directory that was checked, and
// no hidden file stays in either.
TEST(OutputDirectoryRepointed, TheFileInProgressIsPublishedWhereItWasBegun) {
  TempDir work;
  std::filesystem::create_directory(work.File("src"));
  std::filesystem::create_directory(work.File("mnt"));
  BindfsMount mount(work.File("src"), work.File("mnt"));
  if (!mount.mounted()) GTEST_SKIP() << mount.skipReason();
  std::string longText;  // some seconds of reading
  while (longText.size() < 3000) longText += "The weather at sea stays calm for the rest of the week.\n";
  for (const char* program : {SBM6_PATH, SBM7_PATH}) {
    SCOPED_TRACE(program);
    for (const char* entry : {"mnt/begun", "mnt/other", "mnt/out"}) std::filesystem::remove_all(work.File(entry));
    for (const char* directory : {"mnt/begun", "mnt/other"}) {
      std::filesystem::create_directory(work.File(directory));
      work.Write(std::string(directory) + "/long.txt", longText);
    }
    ASSERT_EQ(symlink("begun", work.File("mnt/out").c_str()), 0);
    work.Write("mnt/list.txt", "out/long.txt\n");
    ProgramCall call;
    call.program = program;
    call.args = {"-q", "-n", "list.txt"};
    call.cwd = work.File("mnt");
    BackgroundProgram running(call);
    ASSERT_TRUE(WaitUntil([&] { return !TemporaryFiles(work.File("mnt/begun")).empty(); }, 60)) << running.Err();
    ASSERT_EQ(symlink("other", work.File("mnt/out.new").c_str()), 0);
    ASSERT_EQ(rename(work.File("mnt/out.new").c_str(), work.File("mnt/out").c_str()), 0);

    EXPECT_EQ(running.Wait(120), 0) << running.Err();
    EXPECT_EQ(running.Err().find("does not exist"), std::string::npos) << running.Err();
    EXPECT_GT(SoundFrames(work.File("src/begun/long.wav")), 0) << running.Err();
    EXPECT_FALSE(work.Exists("src/other/long.wav"));
    for (const char* directory : {"src/begun", "src/other"}) {
      EXPECT_EQ(TemporaryFiles(work.File(directory)), std::vector<std::string>{}) << directory;
    }
  }
}

}  // namespace
