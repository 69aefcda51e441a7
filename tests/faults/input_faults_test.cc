// Both programs given hostile input: a directory, a closed standard input,
// sheer volume, a line of 10 MB, NUL bytes and bytes that are not UTF-8,
// text files that are FIFOs or unreadable. No crash, no hang, a clear message
// and the documented status, and only whole sound files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fault_support.h"
#include "temp_dir.h"

namespace {

using namespace std::string_literals;

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

size_t Count(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

ProgramCall Call(const char* program, const TempDir& work, std::vector<std::string> args) {
  ProgramCall call;
  call.program = program;
  call.args = std::move(args);
  call.cwd = work.path();
  return call;
}

ProgramCall WithTestEngine(ProgramCall call, const char* engineDir) {
  call.env.push_back(std::string("LD_LIBRARY_PATH=") + engineDir);
  return call;
}

// The names in work that are sound files of the run, sorted.
std::vector<std::string> SoundFiles(const TempDir& work) {
  std::vector<std::string> names;
  for (const std::string& name : work.List()) {
    if (EndsWith(name, ".wav")) names.push_back(name);
  }
  return names;
}

std::string Lines(int count, const std::string& stem) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += stem + std::to_string(i) + "\n";
  return text;
}

TEST(InputIsADirectory, IsAnInputThatCannotBeOpened) {
  TempDir work;
  std::filesystem::create_directory(work.File("texts"));

  ProgramRun gen6 = RunProgram(Call(SBM6_PATH, work, {"-q", "texts"}));
  EXPECT_EQ(gen6.status, 255);
  EXPECT_TRUE(EndsWith(gen6.err, "\nFATAL ERROR: Unable to open file texts\nProgram aborted!\n")) << gen6.err;

  ProgramRun gen7 = RunProgram(Call(SBM7_PATH, work, {"texts"}));
  EXPECT_EQ(gen7.status, 255);
  EXPECT_EQ(gen7.err, "Unable to open file texts\n");
  EXPECT_EQ(work.List(), std::vector<std::string>{"texts"});
}

TEST(ClosedStandardInput, IsAnEmptyInput) {
  TempDir work;
  ProgramCall gen6Call = Call(SBM6_PATH, work, {"-o", "msg"});
  gen6Call.stdinKind = StdinKind::Closed;
  ProgramRun gen6 = RunProgram(gen6Call);
  EXPECT_EQ(gen6.status, 0) << gen6.err;
  EXPECT_TRUE(EndsWith(gen6.err, "\n0 message files wrote\n")) << gen6.err;

  ProgramCall gen7Call = Call(SBM7_PATH, work, {"-o", "msg"});
  gen7Call.stdinKind = StdinKind::Closed;
  ProgramRun gen7 = RunProgram(gen7Call);
  EXPECT_EQ(gen7.status, 0) << gen7.err;
  EXPECT_EQ(gen7.out, "");
  EXPECT_EQ(work.List(), std::vector<std::string>{});
}

// A program started with standard output or error closed finds /dev/null
// there, read-only: no file it opens takes the descriptor (a report landing
// in a sound file), and a write to it still fails, as it would have.
TEST(ClosedStandardStreams, HoldDevNullReadOnly) {
  struct Case {
    const char* program;
    const char* written;
  };
  const Case cases[] = {{SBM6_PATH, "p000.wav"}, {SBM7_PATH, "p001.wav"}};
  for (const Case& c : cases) {
    for (int closed : {1, 2}) {
      SCOPED_TRACE(std::string(c.program) + " with descriptor " + std::to_string(closed) + " closed");
      TempDir work;
      ProgramCall call = Call(c.program, work, {"-q", "-o", "p"});
      call.closedDescriptors = {closed};
      BackgroundProgram running(call);
      running.Write("Hello world.\n");
      ASSERT_TRUE(WaitUntil([&] { return work.Exists(c.written); }, 60));
      const std::string fd = "/proc/" + std::to_string(running.pid()) + "/fd/" + std::to_string(closed);
      std::error_code error;
      EXPECT_EQ(std::filesystem::read_symlink(fd, error).string(), "/dev/null");
      std::ifstream fdinfo("/proc/" + std::to_string(running.pid()) + "/fdinfo/" + std::to_string(closed));
      const std::string info((std::istreambuf_iterator<char>(fdinfo)), std::istreambuf_iterator<char>());
      // flags, in octal: the access mode O_RDONLY is 0 in the last digit's two low bits.
      const size_t flags = info.find("flags:");
      ASSERT_NE(flags, std::string::npos) << info;
      const std::string value = info.substr(flags + 6, info.find('\n', flags) - flags - 6);
      EXPECT_EQ(std::stoul(value, nullptr, 8) & 3u, 0u) << info;
      running.CloseInput();
      EXPECT_EQ(running.Wait(60), 0);
      EXPECT_GT(SoundFrames(work.File(c.written)), 0);
    }
  }
}

// eSpeak NG reads the system's voice data alone: an empty espeak-ng-data
// where HOME points (here the working directory) is never looked at.
TEST(EspeakData, NeverFromHome) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* written;
  };
  const Case cases[] = {{SBM6_PATH, {"-q", "-o", "o", "-v", "de", "in.txt"}, "o000.wav"},
                        {SBM7_PATH, {"-q", "-o", "o", "-v", "de", "in.txt"}, "o001.wav"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    TempDir work;
    work.Write("in.txt", "Guten Tag.\n");
    std::filesystem::create_directory(work.File("espeak-ng-data"));
    ProgramCall call = Call(c.program, work, c.args);
    call.env = {"HOME=.", "ESPEAK_DATA_PATH=."};
    const ProgramRun run = RunProgram(call);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_GT(SoundFrames(work.File(c.written)), 0) << run.err;
  }
}

// Sheer volume through the test engines, which write a small file per read.
TEST(HundredThousandLines, EveryLineGetsItsFileAndItsReport) {
  const std::string input = Lines(100000, "line ");
  {
    TempDir work;
    ProgramCall call = WithTestEngine(Call(SBM6_PATH, work, {"-o", "msg"}), DOUBLE6_DIR);
    call.input = input;
    call.timeoutSeconds = 600;
    ProgramRun run = RunProgram(call);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(EndsWith(run.err, "       Output file: msg99999.wav\n100001) Enter message: \n"
                                  "100000 message files wrote\n"))
        << run.err.substr(run.err.size() - std::min<size_t>(run.err.size(), 300));
    EXPECT_EQ(work.List().size(), 100000u);
    EXPECT_TRUE(work.Exists("msg99999.wav"));
  }
  {
    TempDir work;
    ProgramCall call = WithTestEngine(Call(SBM7_PATH, work, {"-o", "msg"}), DOUBLE7_DIR);
    call.input = input;
    call.timeoutSeconds = 600;
    ProgramRun run = RunProgram(call);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(EndsWith(run.out, "File: msg100000.wav\nMessage: line 100000\n\n"));
    EXPECT_EQ(Count(run.out, "File: msg"), 100000u);
    EXPECT_EQ(work.List().size(), 100000u);
    EXPECT_TRUE(work.Exists("msg100000.wav"));
  }
}

// The real engines past the three-digit numbers, with short lines and a
// quick voice to keep it affordable. Generation 7's engine numbers the files
// itself, from 001 in every run; generation 6 probes, so files left by an
// earlier run take it there at once.
TEST(ThousandLines, RealEnginesNumberPastNineHundredNinetyNine) {
  {
    TempDir work;
    work.Write("in.txt", Lines(1001, "n "));
    ProgramRun run = RunProgram(Call(SBM7_PATH, work, {"-q", "-v", "kal", "-o", "msg", "in.txt"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SoundFiles(work).size(), 1001u);
    EXPECT_GT(SoundFrames(work.File("msg999.wav")), 0);
    EXPECT_GT(SoundFrames(work.File("msg1001.wav")), 0);
    EXPECT_EQ(TemporaryFiles(work.path()), std::vector<std::string>{});
  }
  {
    TempDir work;
    char name[16];
    for (int i = 0; i < 998; ++i) {
      std::snprintf(name, sizeof name, "msg%03d.wav", i);
      work.Write(name, "");
    }
    work.Write("in.txt", Lines(3, "n "));
    ProgramRun run = RunProgram(Call(SBM6_PATH, work, {"-v", "kal", "-o", "msg", "in.txt"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(EndsWith(run.err, "  3) Output file: msg1000.wav\n    Text message: n 3\n\n3 message files wrote\n"))
        << run.err;
    for (const char* spoken : {"msg998.wav", "msg999.wav", "msg1000.wav"}) {
      EXPECT_GT(SoundFrames(work.File(spoken)), 0) << spoken;
    }
  }
}

TEST(TenMegabyteLine, Generation6SkipsItAndGoesOn) {
  TempDir work;
  work.Write("in.txt", std::string(10 * 1024 * 1024, 'x') + "\nHello.\n");
  ProgramRun run = RunProgram(Call(SBM6_PATH, work, {"-o", "msg", "in.txt"}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Count(run.err, "ERROR: message too long. Skipped!\n"), 1u) << run.err;
  EXPECT_TRUE(EndsWith(run.err, "    Text message: Hello.\n\n1 message files wrote\n")) << run.err;
  EXPECT_EQ(SoundFiles(work), std::vector<std::string>{"msg000.wav"});
}

TEST(TenMegabyteLine, Generation7ReadsItInPieces) {
  TempDir work;
  const size_t length = 10 * 1024 * 1024;
  ProgramCall call = WithTestEngine(Call(SBM7_PATH, work, {"-o", "msg"}), DOUBLE7_DIR);
  call.input = std::string(length, 'x') + "\n";
  call.timeoutSeconds = 600;
  ProgramRun run = RunProgram(call);
  EXPECT_EQ(run.status, 0) << run.err;
  // 10250 pieces of 1023 characters and the rest; the newline alone is skipped.
  const size_t pieces = length / 1023 + 1;
  EXPECT_EQ(Count(run.out, "File: msg"), pieces);
  EXPECT_EQ(Count(run.out, "Message: " + std::string(1023, 'x') + "\n\n"), pieces - 1);
  EXPECT_TRUE(EndsWith(run.out, "File: msg10251.wav\nMessage: " + std::string(length % 1023, 'x') + "\n\n"));
}

TEST(TenMegabyteTextFile, EnginesRefuseItWithAMessage) {
  TempDir work;
  work.Write("huge.txt", std::string(10 * 1024 * 1024, 'x'));
  work.Write("list.txt", "huge.txt\n");
  const std::string message = "cannot read text file \"huge.txt\": it is larger than";
  for (const ProgramCall& call : {Call(SBM6_PATH, work, {"-q", "-n", "list.txt"}),
                                  Call(SBM6_PATH, work, {"-q", "-x", "huge.txt"}),
                                  Call(SBM7_PATH, work, {"-q", "-n", "list.txt"})}) {
    SCOPED_TRACE(call.program + " " + call.args[1]);
    ProgramRun run = RunProgram(call);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(SoundFiles(work), std::vector<std::string>{});
    EXPECT_EQ(TemporaryFiles(work.path()), std::vector<std::string>{});
  }
}

TEST(NulBytesAndInvalidUtf8, AreSpokenOrSkippedNeverFatal) {
  // A NUL ends a message; a line that starts with one is skipped. Bytes that
  // are not UTF-8 are read as Latin-1, and the names keep them as they are.
  const std::string input = "Hel\0lo there.\n\0skipped\ncaf\xe9 cr\xe8me.\n\xff\xfe odd bytes.\n"s;
  const std::vector<std::string> expected = {"Hel.wav", "caf\xe9 cr\xe8me_.wav", "\xff\xfe odd bytes_.wav"};
  for (const char* path : {SBM6_PATH, SBM7_PATH}) {
    SCOPED_TRACE(path);
    TempDir work;
    work.Write("in.txt", input);
    ProgramRun run = RunProgram(Call(path, work, {"-q", "in.txt"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SoundFiles(work), expected);
    for (const std::string& name : expected) EXPECT_GT(SoundFrames(work.File(name)), 0) << name;
    EXPECT_EQ(TemporaryFiles(work.path()), std::vector<std::string>{});
  }
}

// Runs of closing punctuation as long as a line may hold, ellipses among
// them (each three full stops to Flite): through every English voice, and
// under AddressSanitizer, Flite's tokenizer wrote past its buffer on them.
TEST(LongestPunctuationRuns, EveryEnglishVoiceSpeaksThem) {
  struct Limit {
    const char* program;
    size_t longest;
  };
  for (const Limit& limit : {Limit{SBM6_PATH, 1024}, Limit{SBM7_PATH, 1023}}) {
    std::string ellipses = "Wait";
    while (ellipses.size() + 3 <= limit.longest) ellipses += "\u2026";
    const std::string lines[] = {ellipses, "Stop" + std::string(limit.longest - 4, '!'),
                                 std::string(limit.longest, ')')};
    std::string input;
    for (const std::string& line : lines) input += line + "\n";
    for (const char* voice : {"kal", "kal16", "rms", "slt", "awb", "slt-hts"}) {
      SCOPED_TRACE(std::string(limit.program) + " -v " + voice);
      TempDir work;
      work.Write("in.txt", input);
      ProgramRun run = RunProgram(Call(limit.program, work, {"-q", "-v", voice, "-o", "m", "in.txt"}));
      EXPECT_EQ(run.status, 0) << run.err;
      const std::vector<std::string> files = SoundFiles(work);
      EXPECT_EQ(files.size(), 3u) << run.err;
      for (const std::string& name : files) EXPECT_GT(SoundFrames(work.File(name)), 0) << name;
    }
  }
}

TEST(UnreadableTextFiles, FifoAndForbiddenFileAreRefusedTheRestIsSpoken) {
  TempDir work;
  OpenToEveryone(work.path());
  ASSERT_EQ(mkfifo(work.File("fifo.txt").c_str(), 0644), 0);
  work.Write("secret.txt", "Secret.\n");
  chmod(work.File("secret.txt").c_str(), 0);  // unreadable also to its owner
  work.Write("fine.txt", "Fine.\n");
  work.Write("list.txt", "fifo.txt\nsecret.txt\nfine.txt\n");
  for (const char* path : {SBM6_PATH, SBM7_PATH}) {
    SCOPED_TRACE(path);
    ProgramCall call = Call(path, work, {"-q", "-n", "list.txt"});
    call.timeoutSeconds = 60;
    ProgramRun run = RunUnprivileged(call);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("cannot read text file \"fifo.txt\": it is not a regular file"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("cannot read text file \"secret.txt\": Permission denied"), std::string::npos)
        << run.err;
    EXPECT_EQ(SoundFiles(work), std::vector<std::string>{"fine.wav"});
    EXPECT_GT(SoundFrames(work.File("fine.wav")), 0);
    EXPECT_EQ(TemporaryFiles(work.path()), std::vector<std::string>{});
    std::filesystem::remove(work.File("fine.wav"));
  }
}

}  // namespace
