// Runs that speak through Flite alone, with the default voices, never start
// eSpeak NG, whose start costs a thread and tens of megabytes: they work under
// a small file size limit and a small address space limit. Nor does eSpeak NG
// open a sound output when it starts (a sound-server client whose 64 MiB pool
// is a file, which the file size limit refused).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fault_support.h"
#include "temp_dir.h"

namespace {

struct Program {
  const char* name;
  const char* path;
  std::vector<std::string> options;  // before "-o msg"
  std::vector<std::string> files;    // what the three messages are spoken into
};

// Each program with its default voice, which Flite speaks.
const Program kFliteRuns[] = {
    {"SpeechBatchMaker6", SBM6_PATH, {}, {"msg000.wav", "msg001.wav", "msg002.wav"}},
    {"SpeechBatchMaker7", SBM7_PATH, {}, {"msg001.wav", "msg002.wav", "msg003.wav"}},
};
const Program kEspeakRun = {"SpeechBatchMaker7 in German", SBM7_PATH, {"-l", "de"},
                            {"msg001.wav", "msg002.wav", "msg003.wav"}};

constexpr rlim_t kMiB = 1024 * 1024;

ProgramCall CallFor(const Program& program, const std::string& cwd, std::vector<std::string> args,
                    std::vector<std::pair<int, rlim_t>> limits) {
  ProgramCall call;
  call.program = program.path;
  call.args = std::move(args);
  call.cwd = cwd;
  call.limits = std::move(limits);
  // One synthesis thread and one malloc arena: every further thread that
  // allocates reserves an arena of 64 MiB of address space.
  call.env = {"ORVTTS_THREADS=1", "MALLOC_ARENA_MAX=1"};
  return call;
}

// Speaks three short messages under limits and expects every one in its file.
void ExpectSpokenUnder(const Program& program, std::vector<std::pair<int, rlim_t>> limits) {
  TempDir work;
  work.Write("in.txt", "Hello world.\nGood morning.\nThree short messages.\n");
  std::vector<std::string> args = program.options;
  args.insert(args.end(), {"-q", "-o", "msg", "in.txt"});
  const ProgramRun run = RunProgram(CallFor(program, work.path(), args, std::move(limits)));
  EXPECT_EQ(run.status, 0) << run.err;
  for (const std::string& file : program.files) EXPECT_GT(SoundFrames(work.File(file)), 0) << file;
}

TEST(ResourceLimits, RunsWorkUnderASmallFileSizeLimit) {
  for (const Program& program : kFliteRuns) {
    SCOPED_TRACE(program.name);
    ExpectSpokenUnder(program, {{RLIMIT_FSIZE, 500 * 1024}});
  }
  SCOPED_TRACE(kEspeakRun.name);
  ExpectSpokenUnder(kEspeakRun, {{RLIMIT_FSIZE, 500 * 1024}});
}

// The address space the program needs to start and show its help, to the
// MiB: the smallest limit under which "-h" succeeds.
rlim_t StartingAddressSpace(const Program& program) {
  TempDir work;
  rlim_t fits = 4096 * kMiB;
  rlim_t fails = 0;
  while (fits - fails > kMiB) {
    const rlim_t tried = fails + (fits - fails) / 2;
    if (RunProgram(CallFor(program, work.path(), {"-h"}, {{RLIMIT_AS, tried}})).status == 0) {
      fits = tried;
    } else {
      fails = tried;
    }
  }
  return fits;
}

TEST(ResourceLimits, FliteRunWorksUnderASmallAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer runtime reserves terabytes of address space: no address space limit can be set";
#endif
  for (const Program& program : kFliteRuns) {
    SCOPED_TRACE(program.name);
    // Less room than starting eSpeak NG used to take: a thread and its 64 MiB
    // sound-server pool.
    ExpectSpokenUnder(program, {{RLIMIT_AS, StartingAddressSpace(program) + 48 * kMiB}});
  }
}

// A lexicon that the address space cannot hold is refused naming it, and
// the program stops before it speaks: not a bare "out of memory".
TEST(ResourceLimits, ALexiconTheAddressSpaceCannotHoldIsRefusedNamingIt) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer runtime reserves terabytes of address space: no address space limit can be set";
#endif
  const Program& program = kFliteRuns[1];
  TempDir work;
  std::string words;
  for (int i = 0; i < 150000; ++i) words += "w" + std::to_string(i) + " = /ˈwɪnəˌbeɪɡoʊ ˈtʃɛstər/\n";
  work.Write("words.txt", words);
  work.Write("in.txt", "Hello world.\n");
  ProgramCall call = CallFor(program, work.path(), {"-q", "-o", "msg", "in.txt"},
                             {{RLIMIT_AS, StartingAddressSpace(program) + 24 * kMiB}});
  call.env.push_back("ORVTTS_LEXICON=" + work.File("words.txt"));
  const ProgramRun run = RunProgram(call);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind("pronunciation lexicon \"" + work.File("words.txt") + "\": out of memory", 0), 0u) << run.err;
  EXPECT_EQ(work.List(), (std::vector<std::string>{"in.txt", "words.txt"}));
}

// The longest line each program reads, of words the HTS voice speaks for a
// minute, through slt-hts on one thread under address space limits just
// above what starting takes: hts_engine, which does not check its
// allocations, crashed there. A message that does not fit fails with out of
// memory (the voice that cannot load fails the run with its code, 2); the
// process never ends by a signal.
TEST(ResourceLimits, TheHtsVoiceFailsAMessageWithOutOfMemoryRatherThanCrash) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer runtime reserves terabytes of address space: no address space limit can be set";
#endif
  for (const Program& program : kFliteRuns) {
    SCOPED_TRACE(program.name);
    const size_t longest = program.path == std::string(SBM6_PATH) ? 1024 : 1023;
    std::string line;
    while (line.size() < longest) line += "seven tall ships sail past the harbour in the winter light ";
    line.resize(longest);
    const rlim_t starting = StartingAddressSpace(program);
    for (rlim_t above : {4, 9, 14, 24, 34, 44, 54}) {
      SCOPED_TRACE(std::to_string(above) + " MiB above the start");
      TempDir work;
      work.Write("in.txt", line + "\nHello.\n");
      const ProgramRun run = RunProgram(CallFor(program, work.path(), {"-q", "-v", "slt-hts", "-o", "m", "in.txt"},
                                                {{RLIMIT_AS, starting + above * kMiB}}));
      EXPECT_TRUE(run.status == 0 || run.status == 2) << run.status << ": " << run.err;
      // SpeechBatchMaker6 writes its banner and trace lines there as well.
      const bool failed = program.path == std::string(SBM6_PATH) ? run.status != 0 || work.List().size() < 3
                                                                 : !run.err.empty();
      if (failed) {
        EXPECT_NE(run.err.find("out of memory"), std::string::npos) << run.err;
      }
      for (const std::string& name : work.List()) {
        if (name != "in.txt") {
          EXPECT_GT(SoundFrames(work.File(name)), 0) << name;
        }
      }
    }
  }
}

// A message too long for the room left fails; what Flite had allocated for
// it when its allocation failed is freed, so the short messages after it are
// spoken (they all failed, for want of the memory it kept).
TEST(ResourceLimits, AMessageOutOfMemoryLeavesTheNextOnesTheirRoom) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer runtime reserves terabytes of address space: no address space limit can be set";
#endif
  std::string line;
  while (line.size() < 1023) line += "seven tall ships sail past the harbour in the winter light ";
  line.resize(1023);
  for (const Program& program : kFliteRuns) {
    SCOPED_TRACE(program.name);
    const rlim_t starting = StartingAddressSpace(program);
    for (rlim_t above : {15, 30}) {
      SCOPED_TRACE(std::to_string(above) + " MiB above the start");
      TempDir work;
      work.Write("in.txt", line + "\nHello there.\nGood morning.\n");
      const ProgramRun run = RunProgram(CallFor(program, work.path(), {"-q", "-v", "rms", "-o", "m", "in.txt"},
                                                {{RLIMIT_AS, starting + above * kMiB}}));
      EXPECT_EQ(run.status, 0) << run.err;
      std::vector<std::string> spoken;
      for (const std::string& name : work.List()) {
        if (name != "in.txt" && SoundFrames(work.File(name)) > 0) spoken.push_back(name);
      }
      EXPECT_GE(spoken.size(), 2u) << run.err;
    }
  }
}

// eSpeak NG aborts on an assertion when the thread it starts cannot start:
// just above what starting the program takes, a run in German is refused with
// out of memory (2) or speaks.
TEST(ResourceLimits, ESpeakIsNotStartedWithoutRoomForIt) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer runtime reserves terabytes of address space: no address space limit can be set";
#endif
  const Program inGerman[] = {
      {"SpeechBatchMaker6 in German", SBM6_PATH, {"-v", "de"}, {"msg000.wav", "msg001.wav", "msg002.wav"}},
      kEspeakRun,
  };
  for (const Program& program : inGerman) {
    SCOPED_TRACE(program.name);
    const rlim_t starting = StartingAddressSpace(program);
    for (rlim_t above : {1, 3, 5, 7, 9, 12}) {
      SCOPED_TRACE(std::to_string(above) + " MiB above the start");
      TempDir work;
      work.Write("in.txt", "Guten Tag.\nAuf Wiedersehen.\nDrei kurze Sätze.\n");
      std::vector<std::string> args = program.options;
      args.insert(args.end(), {"-q", "-o", "msg", "in.txt"});
      const ProgramRun run = RunProgram(CallFor(program, work.path(), args, {{RLIMIT_AS, starting + above * kMiB}}));
      EXPECT_TRUE(run.status == 0 || run.status == 2) << run.status << ": " << run.err;
      if (run.status == 2) {
        EXPECT_NE(run.err.find("out of memory: starting eSpeak NG"), std::string::npos) << run.err;
        EXPECT_EQ(work.List(), std::vector<std::string>{"in.txt"});
      }
    }
  }
}

// What a run left: its status, standard error, and every file it wrote with
// a digest of its bytes.
struct LimitedRun {
  int status;
  std::string err;
  std::map<std::string, size_t> files;
};

LimitedRun RunWithThreads(const char* program, const char* voice, std::pair<int, rlim_t> limit, int threads) {
  TempDir work;
  work.Write("in.txt",
             "Welcome to the city library. Your call is important to us.\n"
             "For opening hours, press one.\n"
             "To renew a loan, press two.\n"
             "To speak to a librarian, please stay on the line.\n"
             "All our staff are busy at the moment. Please hold.\n"
             "The library is closed on public holidays.\n");
  ProgramCall call;
  call.program = program;
  call.args = {"-q", "-o", "p", "-v", voice, "in.txt"};
  call.cwd = work.path();
  call.limits = {limit};
  call.env = {"ORVTTS_THREADS=" + std::to_string(threads)};
  const ProgramRun run = RunProgram(call);
  LimitedRun limited{run.status, run.err, {}};
  for (const std::string& name : work.List()) {
    if (name != "in.txt") limited.files[name] = std::hash<std::string>()(work.Read(name));
  }
  return limited;
}

struct LimitCase {
  const char* program;
  const char* voice;
  int resource;
  rlim_t value;  // bytes of address space, or descriptors
};

// Limits under which one thread speaks every message: what a worker cannot
// get (its thread, its engine, memory, descriptors) only means fewer workers.
const LimitCase kLimitCases[] = {
    {SBM6_PATH, "kal16", RLIMIT_AS, 100000 * 1024},   {SBM7_PATH, "kal16", RLIMIT_AS, 100000 * 1024},
    {SBM6_PATH, "kal16", RLIMIT_AS, 300000 * 1024},   {SBM7_PATH, "kal16", RLIMIT_AS, 300000 * 1024},
    {SBM7_PATH, "slt-hts", RLIMIT_AS, 150000 * 1024}, {SBM7_PATH, "slt-hts", RLIMIT_AS, 250000 * 1024},
    {SBM7_PATH, "slt-hts", RLIMIT_AS, 400000 * 1024}, {SBM6_PATH, "slt-hts", RLIMIT_AS, 300000 * 1024},
    {SBM6_PATH, "slt-hts", RLIMIT_NOFILE, 8},         {SBM7_PATH, "slt-hts", RLIMIT_NOFILE, 8},
    {SBM7_PATH, "kal16", RLIMIT_NOFILE, 24},  // room for a file or two written ahead
};

TEST(ResourceLimits, SeveralThreadsGiveWhatOneThreadGivesUnderLimits) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // Nor a descriptor limit: the runtime's checks open a pipe to probe memory,
  // and take a valid object for an invalid one when no descriptor is left.
  GTEST_SKIP() << "the sanitizer runtime needs terabytes of address space and descriptors of its own";
#endif
  for (const LimitCase& limit : kLimitCases) {
    SCOPED_TRACE(std::string(limit.program) + " -v " + limit.voice + (limit.resource == RLIMIT_AS ? " -AS " : " -NOFILE ") +
                 std::to_string(limit.value));
    const LimitedRun one = RunWithThreads(limit.program, limit.voice, {limit.resource, limit.value}, 1);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(one.files.size(), 6u) << one.err;
    for (int threads : {2, 5}) {
      SCOPED_TRACE(std::to_string(threads) + " threads");
      const LimitedRun many = RunWithThreads(limit.program, limit.voice, {limit.resource, limit.value}, threads);
      EXPECT_EQ(many.status, one.status);
      EXPECT_EQ(many.err, one.err);
      EXPECT_EQ(many.files, one.files);
    }
  }
}

}  // namespace
