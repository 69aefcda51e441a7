// Runs that speak through Flite alone, with the default voices, never start
// eSpeak NG, whose start costs a thread and tens of megabytes: they work under
// a small file size limit and a small address space limit. Nor does eSpeak NG
// open a sound output when it starts (a sound-server client whose 64 MiB pool
// is a file, which the file size limit refused).
#include <gtest/gtest.h>
#include <sys/resource.h>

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

}  // namespace
