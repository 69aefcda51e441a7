// speechbatch-shard over real ssh: sshd hosts on loopback addresses inside a
// network namespace of the test's own (ssh_hosts.sh), so that nothing can
// reach another machine. Every file must equal what one local run over the
// whole batch gives; the hosts keep nothing; a host that dies mid-run loses
// no line; a host without the program stops the run before it starts. What
// the command refuses on its command line is checked without hosts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace {

const char kShard[] = SOURCE_DIR "/shard/speechbatch-shard";
const char kHosts[] = SOURCE_DIR "/tests/shard/ssh_hosts.sh";

// Five shards of three lines, the last one short, an empty line among them:
// files are numbered by non-empty lines.
const char kBatch[] =
    "Welcome to the city library.\nPress one for opening hours.\nPress two for renewals.\n"
    "Your call is important to us.\n\nPlease hold the line.\n"
    "All agents are busy.\nThank you for waiting.\nThe library closes at six.\n"
    "Goodbye.\nSeven wizards box under grey skies.\nPlease wait for the tone.\n"
    "Your number is twelve.\n";
constexpr int kMessages = 12;

struct Program {
  const char* name;  // the program's own name, which the command goes by
  const char* path;
  int firstNumber;  // of a numbered run's files
};
const Program kGen6 = {"SpeechBatchMaker6", SBM6_PATH, 0};
const Program kGen7 = {"SpeechBatchMaker7", SBM7_PATH, 1};

std::string NumberedFile(const Program& program, int index) {
  char name[32];
  std::snprintf(name, sizeof name, "p%03d.wav", index + program.firstNumber);
  return name;
}

ProgramRun Shell(const TempDir& dir, const std::string& command, const std::vector<std::string>& env = {}) {
  ProgramCall call;
  call.program = "/bin/bash";
  call.args = {"-c", command};
  call.cwd = dir.path();
  call.env = env;
  call.env.push_back(std::string("SHARD=") + kShard);
  call.env.push_back("HOME=" + dir.path());
  return RunProgram(call);
}

// Why hosts cannot be made here, or empty when they can.
std::string HostsUnavailable() {
  if (geteuid() != 0) return "the ssh hosts need root (network, mount and PID namespaces, sshd)";
  ProgramCall call;
  call.program = "/usr/bin/unshare";
  call.args = {"--net", "--mount", "--pid", "--fork", "true"};
  const ProgramRun run = RunProgram(call);
  if (run.status != 0) return "unshare refuses new namespaces here: " + run.err;
  return "";
}

// The work directory of a test with hosts: the batch, out/ for the merged
// files, whole/ with one local run's, and bin/<program>, which runs the
// program under test. On a host, stall/<program> can stand in for it: it
// answers the probe, then marks "stalled" and waits to be killed.
class ShardOverSsh : public testing::Test {
 protected:
  void SetUp() override {
    const std::string reason = HostsUnavailable();
    if (!reason.empty()) GTEST_SKIP() << reason;
  }

  void Prepare(const Program& program) {
    program_ = program;
    work_.Write("batch.txt", kBatch);
    for (const char* dir : {"out", "whole", "bin", "stall", "empty"}) ASSERT_EQ(mkdir(work_.File(dir).c_str(), 0755), 0);
    const std::string real = program.path;
    WriteScript(std::string("bin/") + program.name, "exec '" + real + "' \"$@\"\n");
    WriteScript(std::string("stall/") + program.name, "[ \"$1\" = -h ] && exec '" + real + "' \"$@\"\n: >'" +
                                                           work_.File("stalled") + "'\nexec sleep 600\n");
    const ProgramRun whole = Shell(work_, "'" + real + "' -q -o whole/p batch.txt");
    ASSERT_EQ(whole.status, 0) << whole.err;
  }

  // Runs script with three ssh hosts, 127.0.0.2 to 127.0.0.4; mount
  // ("<n>:<source>:<target>") changes what host n sees.
  ProgramRun WithHosts(const std::string& script, const std::string& mount = "") {
    ProgramCall call;
    call.program = "/usr/bin/unshare";
    call.args = {"--net", "--mount", "--pid", "--fork", "--kill-child", "--mount-proc",
                 "/bin/bash", kHosts, work_.path(), "3", "/bin/bash", "-c", script};
    call.env = {std::string("SHARD=") + kShard, "PROGRAM=" + work_.File(std::string("bin/") + program_.name)};
    if (!mount.empty()) call.env.push_back("MOUNT_ON_HOST=" + mount);
    call.timeoutSeconds = 90;
    return RunProgram(call);
  }

  // Every line's file in out/ is the one the whole run wrote, and nothing else is there.
  void ExpectEveryFile() {
    std::vector<std::string> expected;
    for (int i = 0; i < kMessages; ++i) expected.push_back(NumberedFile(program_, i));
    const ProgramRun listing = Shell(work_, "ls -A out");
    std::string names;
    for (const std::string& name : expected) names += name + "\n";
    EXPECT_EQ(listing.out, names);
    for (const std::string& name : expected) {
      const std::string file = work_.Read("out/" + name);
      EXPECT_GT(file.size(), 1000u) << name;
      EXPECT_TRUE(file == work_.Read("whole/" + name)) << name << ": not what one run over the batch gives";
    }
  }

  // Nothing is left in the login directories of the hosts listed.
  void ExpectHostsClean(const std::vector<int>& hosts) {
    for (int host : hosts) {
      const ProgramRun left = Shell(work_, "find host" + std::to_string(host) + " -mindepth 1");
      EXPECT_EQ(left.out, "") << "left on host " << host;
    }
  }

  TempDir work_;
  Program program_ = kGen6;

 private:
  void WriteScript(const std::string& name, const std::string& body) {
    work_.Write(name, "#!/bin/sh\n" + body);
    ASSERT_EQ(chmod(work_.File(name).c_str(), 0755), 0);
  }
};

// Runs the command in the background until host 1 is speaking a shard, then
// ends host 1 with every session on it, and waits for the command.
std::string KillingHost1MidRun(const std::string& arguments) {
  return "\"$SHARD\" " + arguments + " -- \"$PROGRAM\" -q -o out/p batch.txt 2>shard.err & shard=$!\n"
         "for ((try = 0; try < 600; try++)); do [ -e stalled ] && break; sleep 0.05; done\n"
         "[ -e stalled ] || { echo 'host 1 ran no shard' >&2; exit 99; }\n"
         "kill -KILL \"$(cat host1.pid)\"\n"
         "wait $shard; status=$?; cat shard.err >&2; exit $status\n";
}

class ShardOverSshBothPrograms : public ShardOverSsh, public testing::WithParamInterface<Program> {};

TEST_P(ShardOverSshBothPrograms, EveryFileAsOneRunGivesItAndTheHostsKeepNothing) {
  Prepare(GetParam());
  const ProgramRun run = WithHosts("\"$SHARD\" --hosts :,127.0.0.2,2/127.0.0.3,127.0.0.4 --lines 3 -- "
                                   "\"$PROGRAM\" -q -o out/p batch.txt");
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectEveryFile();
  ExpectHostsClean({1, 2, 3});
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ShardOverSshBothPrograms, testing::Values(kGen6, kGen7),
                         [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

TEST_F(ShardOverSsh, AHostKilledMidRunHandsItsShardToAnotherWithRetries) {
  Prepare(kGen6);
  const ProgramRun run = WithHosts(
      KillingHost1MidRun("--hosts 127.0.0.2,127.0.0.3,127.0.0.4 --lines 3 --retries 1"), "1:" + work_.File("stall") +
                                                                                               ":" + work_.File("bin"));
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectEveryFile();
  ExpectHostsClean({2, 3});
}

TEST_F(ShardOverSsh, WithoutRetriesAKilledHostsShardIsNamedAndResumeFinishesIt) {
  Prepare(kGen6);
  const ProgramRun failed = WithHosts(KillingHost1MidRun("--hosts 127.0.0.2,127.0.0.3,127.0.0.4 --lines 3"),
                                      "1:" + work_.File("stall") + ":" + work_.File("bin"));
  EXPECT_EQ(failed.status, 1) << failed.err;
  EXPECT_NE(failed.err.find("shard(s) unfinished"), std::string::npos) << failed.err;
  // Every shard given to host 1 fails there, the one it was speaking and any
  // it was given after its end; no other.
  EXPECT_NE(failed.err.find("last tried on 127.0.0.2, status 255"), std::string::npos) << failed.err;
  EXPECT_EQ(failed.err.find("last tried on 127.0.0.3"), std::string::npos) << failed.err;
  EXPECT_EQ(failed.err.find("last tried on 127.0.0.4"), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("Finish them with: speechbatch-shard --resume"), std::string::npos) << failed.err;

  const ProgramRun resumed =
      WithHosts("\"$SHARD\" --resume --hosts 127.0.0.3,: --lines 3 -- \"$PROGRAM\" -q -o out/p batch.txt");
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  ExpectEveryFile();
  ExpectHostsClean({2, 3});
}

TEST_F(ShardOverSsh, AHostWithoutTheProgramIsRefusedBeforeAnythingRuns) {
  Prepare(kGen7);
  const ProgramRun run =
      WithHosts("\"$SHARD\" --hosts :,127.0.0.2,127.0.0.3 --lines 3 -- \"$PROGRAM\" -q -o out/p batch.txt",
                "2:" + work_.File("empty") + ":" + work_.File("bin"));
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("host 127.0.0.3 has no " + work_.File("bin/SpeechBatchMaker7")), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("host 127.0.0.2"), std::string::npos) << run.err;
  EXPECT_EQ(Shell(work_, "ls -A out").out, "");
  ExpectHostsClean({1, 2});
}

// What the command refuses before it asks any host: the hosts named here do
// not exist, and nothing may be written.
struct Refusal {
  const char* name;
  const char* command;  // after "$SHARD" --hosts nohost.invalid
  const char* message;  // part of standard error
};

const Refusal kRefusals[] = {
    {"DerivedNames", "-- SpeechBatchMaker7 -q batch.txt", "names derived from the text depend on the files one run"},
    {"FileList", "-- SpeechBatchMaker6 -q -n -o out/p batch.txt", "-n: the lines name text files"},
    {"SoundCard", "-- SpeechBatchMaker6 -qb -o out/p batch.txt", "-b speaks through the sound card"},
    {"StandardInput", "-- SpeechBatchMaker7 -o out/p", "standard input cannot be sharded"},
    {"UnknownOption", "-- SpeechBatchMaker7 -z -o out/p batch.txt", "SpeechBatchMaker7 has no option -z"},
    {"MissingValue", "-- SpeechBatchMaker7 -q -o", "option -o of SpeechBatchMaker7 needs a value"},
    {"AfterTheInput", "-- SpeechBatchMaker7 -o out/p batch.txt -q", "one input file only; '-q' follows it"},
    {"OtherProgram", "-- sox -o out/p batch.txt", "the program must be SpeechBatchMaker6 or SpeechBatchMaker7"},
    {"MissingDirectory", "-- SpeechBatchMaker6 -o nowhere/p batch.txt", "directory 'nowhere' does not exist"},
    {"NameTaken", "-- SpeechBatchMaker6 -o taken/p batch.txt", "'taken/p011.wav' exists"},
    {"NameTakenOtherExtension", "-- SpeechBatchMaker7 -e raw -otaken/p batch.txt", "'taken/p001.raw' exists"},
    {"LineTooLong", "-- SpeechBatchMaker7 -o out/p long.txt", "line 2 of 'long.txt' is longer than 1023 bytes"},
    {"NothingToResume", "--resume -- SpeechBatchMaker7 -o out/p batch.txt", "nothing to resume"},
};

class ShardRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(ShardRefusal, RefusedWithItsReasonAndNothingWritten) {
  TempDir work;
  work.Write("batch.txt", kBatch);
  work.Write("long.txt", "Short.\n" + std::string(1024, 'a') + "\n");
  ASSERT_EQ(mkdir(work.File("out").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(work.File("taken").c_str(), 0755), 0);
  work.Write("taken/p011.wav", "");
  work.Write("taken/p001.raw", "");
  const ProgramRun run = Shell(work, std::string("\"$SHARD\" --hosts nohost.invalid ") + GetParam().command);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_EQ(Shell(work, "ls -A out").out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ShardRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

}  // namespace
