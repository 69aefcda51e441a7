// speechbatch-shard over real ssh: sshd hosts on loopback addresses inside a
// network namespace of the test's own (ssh_hosts.sh), so that nothing can
// reach another machine. Every file must equal what one local run over the
// whole batch gives; the hosts keep nothing; a host that dies while it speaks
// a shard or while it returns the files loses no line; a signal stops
// everything and the printed --resume finishes the run; a full file system
// never gives a success; a host without the program stops the run before it
// starts. What the command refuses on its command line, odd input names, a
// run already going on and speechbatch's tables in every encoding it reads
// are checked on this machine alone (':').
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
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
const Program kTable = {"speechbatch", SPEECHBATCH_PATH, 0};

// A prompt table for speechbatch, sharded by rows: records that span lines
// fall on every side of a shard's edge (with --lines 2).
struct TableCase {
  const char* name;
  const char* file;
  const char* contents;
  const char* convert;  // a command that turns the file, written in UTF-8, into the table's encoding
  int rows;
};

const TableCase kTables[] = {
    {"CsvWithBomCrlfAndRecordsOverLines", "prompts.csv",
     "\xEF\xBB\xBFname,text,voice\r\n"
     "welcome,Welcome to the city library.,\r\n"
     "menu/hours,\"Press one for opening hours,\r\nor two for renewals.\",\r\n"
     "menu/hold,\"Please hold, \"\"politely\"\".\",kal16\r\n"
     "\r\n"
     "busy,All agents are busy.,\r\n"
     "thanks,\"Thank you\r\nfor\r\nwaiting.\",\r\n"
     "bye,Goodbye.,\r\n",
     "", 6},
    {"TsvByItsExtension", "prompts.tab",
     "name\ttext\nfirst\tHello there.\nsecond\t\"Two\nlines.\"\nthird\tThird one.\nfourth\tFourth one.\n", "", 4},
    // The last shard alone would be valid UTF-8, which the whole file is not.
    {"Latin1ReadAsTheWholeFile", "latin.csv", "name,text\ncafe,Caf\xE9 au lait.\nplain,Plain words.\nmojibake,Caf\xC3\xA9.\n",
     "", 3},
    {"Utf16WithItsMark", "wide.csv", "name,text\nnorth,North wing.\nsouth,\"South\nwing.\"\neast,East wing.\n",
     "iconv -f UTF-8 -t UTF-16 wide.csv >wide.16 && mv wide.16 wide.csv", 3},
};

// speechbatch's settings in every run of a table: the quickest voice.
const char kTableSettings[] = " -q --voice kal -r 8000 -c u ";

std::string NumberedFile(const Program& program, int index) {
  char name[32];
  std::snprintf(name, sizeof name, "p%03d.wav", index + program.firstNumber);
  return name;
}

ProgramRun Shell(const TempDir& dir, const std::string& command) {
  ProgramCall call;
  call.program = "/bin/bash";
  call.args = {"-c", command};
  call.cwd = dir.path();
  call.env = {std::string("SHARD=") + kShard, std::string("SBM6=") + SBM6_PATH, std::string("SBM7=") + SBM7_PATH,
              std::string("SB=") + SPEECHBATCH_PATH, "HOME=" + dir.path()};
  return RunProgram(call);
}

// What the program writes on standard error when it checks its options with
// -q over an empty input: the command shows it once, whatever the shards.
std::string BannerOf(const TempDir& dir, const Program& program) {
  return Shell(dir, std::string("mkdir -p banner && : >banner/empty && '") + program.path +
                        "' -q -o banner/p banner/empty; rm -rf banner")
      .err;
}

// The command that the run's last lines say finishes it.
std::string PrintedResume(const std::string& err) {
  const std::string mark = "Finish them with: ";
  const size_t at = err.find(mark);
  if (at == std::string::npos) return "";
  return err.substr(at + mark.size(), err.find('\n', at) - at - mark.size());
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

// The work directory of a test: the batch, out/ for the merged files,
// whole/ with one local run's, and bin/<program>, which runs the program
// under test. On a host, stall/<program> can stand in for it: it checks the
// options as the program does, but marks "stalled" and waits to be killed
// when it is given a shard; and slow-return/rsync, on the PATH, stands in for
// rsync there: it receives the shards, but marks "stalled" and waits when it
// is to send their files back.
class ShardTest : public testing::Test {
 protected:
  void Prepare(const Program& program) {
    program_ = program;
    work_.Write("batch.txt", kBatch);
    for (const char* dir : {"out", "whole", "bin", "stall", "empty", "slow-return"}) {
      ASSERT_EQ(mkdir(work_.File(dir).c_str(), 0755), 0);
    }
    const std::string real = program.path;
    const std::string stall = ": >'" + work_.File("stalled") + "'\nexec sleep 600\n";
    WriteScript(std::string("bin/") + program.name, "exec '" + real + "' \"$@\"\n");
    WriteScript(std::string("stall/") + program.name,
                "for last; do :; done\ncase $last in shard.*) ;; *) exec '" + real + "' \"$@\" ;; esac\n" + stall);
    WriteScript("slow-return/rsync",
                "case \" $* \" in *' --sender '*) ;; *) exec /usr/bin/rsync \"$@\" ;; esac\n" + stall);
    const ProgramRun whole = Shell(work_, "'" + real + "' -q -o whole/p batch.txt");
    ASSERT_EQ(whole.status, 0) << whole.err;
  }

  // The table, bin/speechbatch, and whole/ with one local run's files.
  void PrepareTable(const TableCase& table) {
    program_ = kTable;
    table_ = table;
    work_.Write(table.file, table.contents);
    if (*table.convert) {
      ASSERT_EQ(Shell(work_, table.convert).status, 0);
    }
    ASSERT_EQ(mkdir(work_.File("bin").c_str(), 0755), 0);
    WriteScript("bin/speechbatch", std::string("exec '") + SPEECHBATCH_PATH + "' \"$@\"\n");
    const ProgramRun whole = Shell(work_, std::string("\"$SB\"") + kTableSettings + "-o whole " + table.file);
    ASSERT_EQ(whole.status, 0) << whole.err;
  }

  // The command that shards the table into out/ with --lines 2.
  std::string TableCommand(const std::string& hosts) const {
    return "\"$SHARD\" --hosts " + hosts + " --lines 2 -- \"$PROGRAM\"" + kTableSettings + "--out out " + table_.file;
  }

  // out/ holds what whole/ holds, each row's file with its bytes; the
  // manifest is true, and a later --update here finds nothing to do.
  void ExpectEveryRowsFile() {
    const auto listing = [&](const std::string& dir, const std::string& test) {
      return Shell(work_, "cd " + dir + " && find . -mindepth 1 " + test + " | LC_ALL=C sort").out;
    };
    EXPECT_EQ(listing("out", ""), listing("whole", ""));
    std::istringstream files(listing("whole", "-type f ! -name speechbatch.json"));
    int count = 0;
    for (std::string file; std::getline(files, file); ++count) {
      EXPECT_TRUE(work_.Read("out/" + file) == work_.Read("whole/" + file)) << file;
    }
    EXPECT_EQ(count, table_.rows);
    const ProgramRun sums =
        Shell(work_, "cd out && jq -r '.files[] | .sha256 + \"  \" + .file' speechbatch.json | sha256sum -c --quiet");
    EXPECT_EQ(sums.status, 0) << sums.out << sums.err;
    const ProgramRun update = Shell(work_, std::string("\"$SB\" --voice kal -r 8000 -c u -u -o out ") + table_.file);
    EXPECT_EQ(update.err, "speechbatch: 0 written, " + std::to_string(table_.rows) + " unchanged, 0 failed\n");
  }

  void WriteScript(const std::string& name, const std::string& body) {
    work_.Write(name, "#!/bin/sh\n" + body);
    ASSERT_EQ(chmod(work_.File(name).c_str(), 0755), 0);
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

  TempDir work_;
  Program program_ = kGen6;
  TableCase table_ = kTables[0];
};

class ShardOverSsh : public ShardTest {
 protected:
  void SetUp() override {
    const std::string reason = HostsUnavailable();
    if (!reason.empty()) GTEST_SKIP() << reason;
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
    call.timeoutSeconds = 240;  // a guard only: a loaded machine is slow
    return RunProgram(call);
  }

  // Nothing is left in the login directories of the hosts listed, nor in
  // this machine's (local/, where GNU parallel keeps its own files).
  void ExpectHostsClean(const std::vector<int>& hosts) {
    for (int host : hosts) {
      const ProgramRun left = Shell(work_, "find host" + std::to_string(host) + " -mindepth 1");
      EXPECT_EQ(left.out, "") << "left on host " << host;
    }
    // (GNU parallel keeps what it learnt of the hosts in sshlogin/.)
    EXPECT_EQ(Shell(work_, "find local/.parallel/tmp -mindepth 1 -maxdepth 1 ! -name sshlogin 2>/dev/null").out, "")
        << "left on this machine";
  }
};

// Waits in a script until a stand-in has marked "stalled".
const char kUntilStalled[] =
    "for ((try = 0; try < 1200; try++)); do [ -e stalled ] && break; sleep 0.05; done\n"
    "[ -e stalled ] || { echo 'nothing stalled' >&2; exit 99; }\n";

// Runs the command in the background until host 1 has stalled, then ends
// host 1 with every session on it, and waits for the command.
std::string KillingHost1MidRun(const std::string& arguments) {
  return "\"$SHARD\" " + arguments + " -- \"$PROGRAM\" -q -o out/p batch.txt 2>shard.err & shard=$!\n" +
         kUntilStalled +
         "kill -KILL \"$(cat host1.pid)\"\n"
         "wait $shard; status=$?; cat shard.err >&2; exit $status\n";
}

class ShardOverSshBothPrograms : public ShardOverSsh, public testing::WithParamInterface<Program> {};

TEST_P(ShardOverSshBothPrograms, EveryFileAsOneRunGivesItAndTheHostsKeepNothing) {
  Prepare(GetParam());
  const ProgramRun run = WithHosts("\"$SHARD\" --hosts :,127.0.0.2,2/127.0.0.3,127.0.0.4 --lines 3 -- "
                                   "\"$PROGRAM\" -q -o out/p batch.txt");
  ASSERT_EQ(run.status, 0) << run.err;
  // The program's banner once, however many shards; nothing of GNU
  // parallel's, no progress in a pipe.
  EXPECT_EQ(run.err, BannerOf(work_, GetParam()));
  ExpectEveryFile();
  ExpectHostsClean({1, 2, 3});
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ShardOverSshBothPrograms, testing::Values(kGen6, kGen7),
                         [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

// speechbatch's table, its rows on every host and this machine.
TEST_F(ShardOverSsh, ATableIsShardedByRowsIntoOneRunsNamesBytesAndManifest) {
  PrepareTable(kTables[0]);
  const ProgramRun run = WithHosts(TableCommand(":,127.0.0.2,2/127.0.0.3"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ExpectEveryRowsFile();
  ExpectHostsClean({1, 2});
}

// Host 1 dies while it speaks a shard, or once it has spoken it, while its
// files are on their way back (GNU parallel has then logged the job's
// success already).
struct HostLoss {
  const char* name;
  const char* standIn;  // of the work directory, mounted on host 1 over target
  const char* target;   // "" for bin/ of the work directory
  const char* said;     // of the shard, in the list of unfinished ones
};

const HostLoss kHostLosses[] = {
    {"WhileSpeaking", "stall", "", "last tried on 127.0.0.2, status 255"},
    {"WhileReturningTheFiles", "slow-return", "/usr/local/bin", "its files did not all come back from 127.0.0.2"},
};

class ShardHostLoss : public ShardOverSsh, public testing::WithParamInterface<HostLoss> {
 protected:
  std::string Host1Mount() {
    const std::string target = *GetParam().target ? GetParam().target : work_.File("bin");
    return "1:" + work_.File(GetParam().standIn) + ":" + target;
  }
};

TEST_P(ShardHostLoss, WithRetriesAnotherHostSpeaksTheShard) {
  Prepare(kGen6);
  const ProgramRun run =
      WithHosts(KillingHost1MidRun("--hosts 127.0.0.2,127.0.0.3,127.0.0.4 --lines 3 --retries 1"), Host1Mount());
  ASSERT_EQ(run.status, 0) << run.err;
  // What ssh and rsync said of the lost host is kept in the state, not shown.
  EXPECT_EQ(run.err, BannerOf(work_, kGen6));
  ExpectEveryFile();
  ExpectHostsClean({2, 3});
}

TEST_P(ShardHostLoss, WithoutRetriesTheShardIsNamedAndThePrintedResumeFinishesIt) {
  Prepare(kGen6);
  const std::string hosts = "--hosts 127.0.0.2,127.0.0.3,127.0.0.4 --lines 3";
  const ProgramRun failed = WithHosts(KillingHost1MidRun(hosts), Host1Mount());
  EXPECT_EQ(failed.status, 1) << failed.err;
  EXPECT_NE(failed.err.find("shard(s) unfinished"), std::string::npos) << failed.err;
  // Every shard given to host 1 fails there, the one it was on and any it
  // was given after its end; no other.
  EXPECT_NE(failed.err.find(GetParam().said), std::string::npos) << failed.err;
  for (const char* other : {"on 127.0.0.3", "on 127.0.0.4", "from 127.0.0.3", "from 127.0.0.4"}) {
    EXPECT_EQ(failed.err.find(other), std::string::npos) << other << "\n" << failed.err;
  }
  // The command as it was typed, which works when pasted.
  const std::string resume = PrintedResume(failed.err);
  EXPECT_EQ(resume, std::string(kShard) + " --resume " + hosts + " -- " +
                        work_.File(std::string("bin/") + program_.name) + " -q -o out/p batch.txt");

  // Host 1 is back: what it kept of the run goes too.
  const ProgramRun resumed = WithHosts(resume);
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  ExpectEveryFile();
  ExpectHostsClean({1, 2, 3});
}

INSTANTIATE_TEST_SUITE_P(Losses, ShardHostLoss, testing::ValuesIn(kHostLosses),
                         [](const testing::TestParamInfo<HostLoss>& info) { return std::string(info.param.name); });

// A signal to the command alone, or to its process group as Ctrl-C sends
// it, while host 1 is speaking a shard and this machine and host 2 speak
// others: everything the run started ends, no host keeps anything, and the
// printed --resume finishes the run with one run's names and bytes.
struct Interruption {
  const char* name;
  const char* signal;
  const char* start;  // before the command, in the background
  const char* target;  // of kill, before the command's process id
  int status;          // the command's: ended by the signal
};

const Interruption kInterruptions[] = {
    {"IntToTheProcess", "INT", "", "", 130},
    {"TermToTheProcess", "TERM", "", "", 143},
    {"IntToTheGroup", "INT", "setsid ", "-- -", 130},
    {"TermToTheGroup", "TERM", "setsid ", "-- -", 143},
};

class ShardInterruption : public ShardOverSsh, public testing::WithParamInterface<Interruption> {};

TEST_P(ShardInterruption, StopsEverythingAndThePrintedResumeFinishesTheRun) {
  Prepare(kGen7);
  const Interruption& cut = GetParam();
  // Started from a script, the command ignores SIGINT at its start.
  const ProgramRun stopped = WithHosts(
      std::string(cut.start) + "\"$SHARD\" --hosts :,127.0.0.2,127.0.0.3 --lines 3 -- \"$PROGRAM\" -q -o out/p "
                               "batch.txt 2>shard.err & shard=$!\n" +
      kUntilStalled + "kill -" + cut.signal + " " + cut.target + "$shard\n" +
      "wait $shard; status=$?; cat shard.err >&2\n"
      // What the run started, on the hosts too (their processes are in
      // this PID namespace's view).
      "pgrep -a -f 'sleep 60[0]|job[.]sh|bin/paralle[l]|SpeechBatchMake[r]' >&2 && exit 98\n"
      "exit $status\n",
      "1:" + work_.File("stall") + ":" + work_.File("bin"));
  EXPECT_EQ(stopped.status, cut.status) << stopped.err;
  EXPECT_NE(stopped.err.find(std::string("stopped by SIG") + cut.signal), std::string::npos) << stopped.err;
  ExpectHostsClean({1, 2});

  const std::string resume = PrintedResume(stopped.err);
  ASSERT_NE(resume, "") << stopped.err;
  const ProgramRun resumed = WithHosts(resume);
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  ExpectEveryFile();
  ExpectHostsClean({1, 2});
}

INSTANTIATE_TEST_SUITE_P(Signals, ShardInterruption, testing::ValuesIn(kInterruptions),
                         [](const testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });

// The output file system runs out of inodes at each write of the run in
// turn, the state's first: no limit gives status 0 without every file, and a
// refused run leaves no state behind.
TEST_F(ShardOverSsh, AFullFileSystemNeverGivesASuccessWithoutEveryFile) {
  Prepare(kGen7);
  const ProgramRun runs = WithHosts(
      "for inodes in 2 3 4 5 6 7 8 9 10 14 30 1000; do\n"
      "  mount -t tmpfs -o nr_inodes=$inodes,size=16m full out || exit 97\n"
      "  \"$SHARD\" --hosts 2/: --lines 3 -- \"$PROGRAM\" -q -o out/p batch.txt 2>>full.err; status=$?\n"
      "  echo $inodes $status $(ls out | wc -l) $(ls -A out | grep -c speechbatch-shard)\n"
      "  umount out\n"
      "done\n"
      "cat full.err >&2\n");
  ASSERT_EQ(runs.status, 0) << runs.err;
  std::istringstream results(runs.out);
  int inodes = 0, status = 0, files = 0, state = 0, runCount = 0, lastStatus = -1;
  while (results >> inodes >> status >> files >> state) {
    ++runCount;
    lastStatus = status;
    SCOPED_TRACE("nr_inodes=" + std::to_string(inodes));
    if (status == 0) {
      EXPECT_EQ(files, kMessages) << runs.err;
    }
    if (status == 2) {
      EXPECT_EQ(state, 0) << runs.err;
    }
    EXPECT_TRUE(status == 0 || status == 1 || status == 2) << status;
  }
  EXPECT_EQ(runCount, 12) << runs.out << runs.err;
  EXPECT_EQ(lastStatus, 0) << runs.err;  // with room enough
}

TEST_F(ShardOverSsh, AHostWithoutTheProgramIsRefusedBeforeAnythingRuns) {
  Prepare(kGen7);
  // No sshd listens on 127.0.0.9.
  const ProgramRun run = WithHosts(
      "\"$SHARD\" --hosts :,127.0.0.2,127.0.0.3,127.0.0.9 --lines 3 -- \"$PROGRAM\" -q -o out/p batch.txt",
      "2:" + work_.File("empty") + ":" + work_.File("bin"));
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("host 127.0.0.3 has no " + work_.File("bin/SpeechBatchMaker7")), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("host 127.0.0.2"), std::string::npos) << run.err;
  // Said once, clearly: no line of ssh's before it.
  const std::string unanswered =
      "speechbatch-shard: host 127.0.0.9 does not answer over ssh (try: ssh 127.0.0.9 true)\n";
  EXPECT_NE(run.err.find(unanswered), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("127.0.0.9"), run.err.find(unanswered) + unanswered.find("127.0.0.9")) << run.err;
  EXPECT_EQ(Shell(work_, "ls -A out").out, "");
  ExpectHostsClean({1, 2});
}

// Input names that read as standard input, an awk assignment or an option,
// and a line of one NUL byte, which the programs read as an empty line: the
// files are still one run's, on this machine alone (':', no ssh).
struct OddInput {
  const char* name;
  const char* file;
};

const OddInput kOddInputs[] = {{"StandardInput", "-"}, {"Assignment", "v=2.txt"}, {"Option", "-x.txt"}};

class ShardOddInput : public ShardTest, public testing::WithParamInterface<OddInput> {};

TEST_P(ShardOddInput, GivesOneRunsNamesAndBytes) {
  Prepare(kGen6);
  const std::string file = GetParam().file;
  std::string batch = kBatch;
  batch.insert(batch.find('\n') + 1, std::string("\0\n", 2));
  work_.Write(file, batch);
  ASSERT_EQ(Shell(work_, "rm whole/* && \"$SBM6\" -q -o whole/p -- '" + file + "'").status, 0);
  const ProgramRun run = Shell(work_, "\"$SHARD\" --hosts 4/: --lines 3 -- \"$SBM6\" -q -o out/p -- '" + file + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, BannerOf(work_, kGen6));
  ExpectEveryFile();
}

INSTANTIATE_TEST_SUITE_P(Names, ShardOddInput, testing::ValuesIn(kOddInputs),
                         [](const testing::TestParamInfo<OddInput>& info) { return std::string(info.param.name); });

// A second run into the same prefix while one goes on is refused; SIGTERM
// ends the first in the middle of a shard, none of whose files may then be
// in out/, and a resume finishes it. --progress shows the shards done even
// in a pipe.
TEST_F(ShardTest, ARunGoingOnRefusesASecondAndAResumeFinishesIt) {
  Prepare(kGen7);
  // In the first run only, the program speaks the first line of the first
  // shard (into the shard's directory, as the whole shard would), then stalls.
  const std::string once = work_.File("stall-once");
  const std::string real = kGen7.path;
  work_.Write("stall-once", "");
  WriteScript("bin/SpeechBatchMaker7",
              "for last; do :; done\n"
              "if [ \"$last\" = shard.000 ] && [ -e '" + once + "' ]; then\n"
              "  rm '" + once + "'\n"
              "  head -n 1 shard.000 >first-line && '" + real + "' -q -o shard.000.out/p first-line || exit\n"
              "  : >'" + work_.File("stalled") + "'\n"
              "  exec sleep 600\n"
              "fi\n"
              "exec '" + real + "' \"$@\"\n");
  const auto command = [](const std::string& options) {
    return "\"$SHARD\" " + options + "--hosts : --lines 3 -- \"$PWD/bin/SpeechBatchMaker7\" -q -o out/p batch.txt";
  };
  const ProgramRun runs = Shell(work_, command("") + " 2>first.err & first=$!\n" + kUntilStalled +
                                           command("--resume ") + " 2>second.err; echo \"second $?\"\n" +
                                           "kill -TERM $first; wait $first; echo \"first $?\"; ls out\n" +
                                           command("--resume --progress ") + "; echo \"resumed $?\"\n");
  EXPECT_EQ(runs.out, "second 2\nfirst 143\nresumed 0\n") << runs.err << work_.Read("first.err");
  EXPECT_NE(work_.Read("second.err").find("another speechbatch-shard run into 'out/p' is going on"), std::string::npos)
      << work_.Read("second.err");
  EXPECT_NE(runs.err.find("5 of 5 shards done"), std::string::npos) << runs.err;
  ExpectEveryFile();
}

class ShardTable : public ShardTest, public testing::WithParamInterface<TableCase> {};

TEST_P(ShardTable, GivesOneRunsNamesAndBytesAndAManifestThatUpdateFindsTrue) {
  PrepareTable(GetParam());
  const ProgramRun run = Shell(work_, "PROGRAM=\"$PWD/bin/speechbatch\"\n" + TableCommand("2/:"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ExpectEveryRowsFile();
}

INSTANTIATE_TEST_SUITE_P(Tables, ShardTable, testing::ValuesIn(kTables),
                         [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

// A table's run stopped by SIGTERM in its second shard: the manifest lists
// the first shard's files, true to their bytes, and either the printed
// --resume or a plain speechbatch --update finishes the run with one run's
// files.
enum class Finisher { PrintedResume, PlainUpdate };

class ShardStoppedTable : public ShardTest, public testing::WithParamInterface<Finisher> {};

TEST_P(ShardStoppedTable, LeavesATrueManifestAndIsFinished) {
  PrepareTable(kTables[0]);
  const std::string stalled = work_.File("stalled");
  WriteScript("bin/speechbatch", "for last; do :; done\n"
                                 "if [ \"$last\" = shard.001 ] && [ ! -e '" + stalled + "' ]; then\n"
                                 "  : >'" + stalled + "'; exec sleep 600\n"
                                 "fi\n"
                                 "exec '" + std::string(SPEECHBATCH_PATH) + "' \"$@\"\n");
  const ProgramRun stopped =
      Shell(work_, "PROGRAM=\"$PWD/bin/speechbatch\"\n" + TableCommand(":") + " 2>shard.err & shard=$!\n" +
                       kUntilStalled + "kill -TERM $shard; wait $shard; echo $?\n" +
                       "cd out && jq -r '.files[].file' speechbatch.json | LC_ALL=C sort\n");
  EXPECT_EQ(stopped.out, "143\nmenu/hours.wav\nwelcome.wav\n") << stopped.err << work_.Read("shard.err");
  if (GetParam() == Finisher::PrintedResume) {
    const std::string resume = PrintedResume(work_.Read("shard.err"));
    ASSERT_NE(resume, "") << work_.Read("shard.err");
    const ProgramRun resumed = Shell(work_, resume);
    ASSERT_EQ(resumed.status, 0) << resumed.err;
  } else {
    ASSERT_EQ(Shell(work_, std::string("\"$SB\"") + kTableSettings + "-u -o out " + table_.file).status, 0);
    // What the stopped run keeps for its --resume is hidden.
    ASSERT_EQ(Shell(work_, "rm -r out/.speechbatch-shard").status, 0);
  }
  ExpectEveryRowsFile();
}

INSTANTIATE_TEST_SUITE_P(Finishers, ShardStoppedTable, testing::Values(Finisher::PrintedResume, Finisher::PlainUpdate),
                         [](const testing::TestParamInfo<Finisher>& info) {
                           return info.param == Finisher::PrintedResume ? "PrintedResume" : "PlainUpdate";
                         });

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
    {"OtherProgram", "-- sox -o out/p batch.txt", "the program must be SpeechBatchMaker6, SpeechBatchMaker7 or speechbatch"},
    {"MissingDirectory", "-- SpeechBatchMaker6 -o nowhere/p batch.txt", "directory 'nowhere' does not exist"},
    {"NameTaken", "-- SpeechBatchMaker6 -o taken/p batch.txt", "'taken/p011.wav' exists"},
    {"NameTakenOtherExtension", "-- SpeechBatchMaker7 -e raw -otaken/p batch.txt", "'taken/p001.raw' exists"},
    {"LineTooLong", "-- SpeechBatchMaker7 -o out/p long.txt", "line 2 of 'long.txt' is longer than 1023 bytes"},
    {"NothingToResume", "--resume -- SpeechBatchMaker7 -o out/p batch.txt", "nothing to resume"},
    {"AssignmentLikeName", "-- SpeechBatchMaker7 -o out/p v=2.txt", "line 2 of 'v=2.txt' is longer than 1023 bytes"},
    {"OptionLikeName", "-- SpeechBatchMaker6 -o taken/p -- -x.txt", "'taken/p011.wav' exists"},
    // The program's own check, on this machine, before any host is asked.
    {"UnknownVoice", "-- \"$SBM7\" -q -v nosuch -o out/p batch.txt", "unknown voice or persona \"nosuch\""},
    // speechbatch: what no shard can do honestly, and its own refusals of
    // the table with the table's lines, before anything is sent.
    {"TableUpdate", "-- speechbatch --update --out out table.csv", "--update: each host would compare"},
    {"TableReport", "-- speechbatch --report=shipped.csv -o out table.csv", "--report: run speechbatch --update"},
    {"TablePruneAbbreviated", "-- speechbatch --pru -o out table.csv", "--prune: run speechbatch --update --prune"},
    {"TableAmbiguous", "-- speechbatch --p -o out table.csv", "speechbatch's option '--p' is ambiguous"},
    {"TablePlainText", "-- speechbatch -o out batch.txt", "plain text names each file after its message"},
    {"TableTwoTables", "-- speechbatch -o out table.csv -q table.csv", "one table only; 'table.csv' follows it"},
    {"TableRaggedRow", "-- \"$SB\" -q -o out ragged.csv", "ragged.csv:3: 1 field where the header has 2"},
    {"TableUnknownVoice", "-- \"$SB\" -q -o out table.csv --voice=nosuch", "unknown voice or persona \"nosuch\""},
    {"TableNameTaken", "-- \"$SB\" -q -o taken table.csv", "'taken/p011.wav' exists"},
};

class ShardRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(ShardRefusal, RefusedWithItsReasonAndNothingWritten) {
  TempDir work;
  work.Write("batch.txt", kBatch);
  work.Write("long.txt", "Short.\n" + std::string(1024, 'a') + "\n");
  work.Write("v=2.txt", "Short.\n" + std::string(1500, 'a') + "\n");
  work.Write("-x.txt", kBatch);
  work.Write("table.csv", "name,text\nfirst,Hello.\np011,Taken.\n");
  work.Write("ragged.csv", "name,text\nfirst,Hello.\nsecond\n");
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
