// A batch split into shards that GNU parallel speaks at once, each shard into
// a directory of its own, as the README shows: every line's file is there,
// with the bytes that one run over the whole batch gives it.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace {

const std::vector<std::string> kBatch = {
    "Welcome to the city library.",      "Press one for opening hours.",    "Press two for renewals.",
    "Your call is important to us.",     "Please hold the line.",           "All agents are busy.",
    "Thank you for waiting.",            "The library closes at six.",      "Goodbye.",
    "Seven wizards box under grey skies.", "Please wait for the tone.",      "Your number is twelve.",
};
constexpr size_t kShardLines = 4;

struct Program {
  const char* name;
  const char* path;
  size_t firstNumber;  // of a numbered run's files
};

// The file of the line at index in a numbered run with prefix p.
std::string NumberedFile(const Program& program, size_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "p%03zu.wav", index + program.firstNumber);
  return name;
}

std::vector<std::string> SortedEntries(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs command through the shell in dir, with the program under test in $SBM.
ProgramRun Shell(const TempDir& dir, const Program& program, const std::string& command) {
  ProgramCall call;
  call.program = "/bin/sh";
  call.args = {"-c", command};
  call.cwd = dir.path();
  // GNU parallel keeps its state below $HOME.
  call.env = {std::string("SBM=") + program.path, "HOME=" + dir.path()};
  return RunProgram(call);
}

class Sharding : public testing::TestWithParam<Program> {};

TEST_P(Sharding, ShardsAtOnceEachInItsOwnDirectoryGiveEveryFile) {
  const Program& program = GetParam();
  TempDir work;
  std::string whole;
  for (const std::string& line : kBatch) whole += line + "\n";
  work.Write("batch.txt", whole);

  ProgramRun reference = Shell(work, program, "mkdir whole && \"$SBM\" -q -o whole/p -c u batch.txt");
  ASSERT_EQ(reference.status, 0) << reference.err;
  ProgramRun sharded = Shell(work, program,
                             "split -l " + std::to_string(kShardLines) + " batch.txt shard. && "
                             "parallel --will-cite --sshlogin 3/: "
                             "'mkdir {}.out && \"$SBM\" -q -o {}.out/p -c u {}' ::: shard.??");
  ASSERT_EQ(sharded.status, 0) << sharded.err;

  const std::vector<std::string> shards = {"shard.aa", "shard.ab", "shard.ac"};
  for (size_t s = 0; s < shards.size(); ++s) {
    std::vector<std::string> expected;
    for (size_t i = 0; i < kShardLines; ++i) expected.push_back(NumberedFile(program, i));
    EXPECT_EQ(SortedEntries(work.File(shards[s] + ".out")), expected) << shards[s];
    for (size_t i = 0; i < kShardLines; ++i) {
      const std::string file = work.Read(shards[s] + ".out/" + NumberedFile(program, i));
      EXPECT_GT(file.size(), 1000u) << shards[s] << " line " << i + 1;
      EXPECT_TRUE(file == work.Read("whole/" + NumberedFile(program, s * kShardLines + i)))
          << shards[s] << " line " << i + 1 << ": not what the whole batch gives that line";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Sharding,
                         testing::Values(Program{"Gen6", SBM6_PATH, 0}, Program{"Gen7", SBM7_PATH, 1}),
                         [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

}  // namespace
