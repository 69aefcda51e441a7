// speechbatch with the real generation-7 engine: the files of a table, only
// what changed on --update, nothing unknown replaced, a manifest true at any
// moment of an interrupted run, and the progress line only on a terminal.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "manifest.h"
#include "run_program.h"
#include "sound_file_facts.h"
#include "temp_dir.h"

namespace {

// kal: the quickest voice, so that a table of many rows is spoken in a moment.
const std::vector<std::string> kSettings = {"--voice", "kal", "--rate", "8000", "--coding", "ulaw"};

// The shared settings come first and the test's own arguments after them, so a test that passes
// --voice or --rate again relies on the later one counting. The working directory is the temporary
// one, which lets tests use relative names such as p.csv and out. LD_LIBRARY_PATH names a
// directory that should not exist, so the loader finds no library through it.
ProgramCall SpeechbatchCall(const TempDir& work, std::vector<std::string> args) {
  ProgramCall call;
  call.program = SPEECHBATCH_PATH;
  call.argv0 = "speechbatch";
  call.args = kSettings;
  call.args.insert(call.args.end(), args.begin(), args.end());
  call.cwd = work.path();
  call.env = {"LD_LIBRARY_PATH=/nonexistent"};
  return call;
}

ProgramRun Speechbatch(const TempDir& work, std::vector<std::string> args) {
  return RunProgram(SpeechbatchCall(work, std::move(args)));
}

// Lets a test tell a file left alone from one replaced by a new file with equal bytes. A failed
// stat gives 0, so two missing files would compare equal.
ino_t InodeOf(const std::string& path) {
  struct stat entry;
  return stat(path.c_str(), &entry) == 0 ? entry.st_ino : 0;
}

// Every entry of the manifest names a file that holds those bytes.
void ExpectManifestTrue(const TempDir& work, const std::string& out) {
  Manifest manifest;
  std::string error;
  // ASSERT leaves only this helper, not the test that called it, so the caller carries on after an
  // unreadable manifest.
  ASSERT_TRUE(ReadManifest(work.File(out + "/speechbatch.json"), &manifest, &error)) << error;
  // The check runs from manifest to disk only: a file in the directory that the manifest does not
  // list is not noticed here.
  for (const auto& [file, entry] : manifest) {
    EXPECT_EQ(FileSha256(work.File(out + "/" + file)), entry.sha256) << file;
  }
}

// Texts are quoted so that they may hold commas, but quotes inside them are not doubled and names
// are not quoted. Callers must therefore keep quotes out of texts, and commas out of names.
std::string Table(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::string table = "name,text\n";
  for (const auto& [name, text] : rows) table += name + ",\"" + text + "\"\n";
  return table;
}

TEST(Speechbatch, NamedFilesWithTheBytesOfSpeechBatchMaker7AndAReportOfEveryRow) {
  TempDir work;
  work.Write("p.csv", Table({{"welcome", "Welcome to the city library."}, {"menu/one", "For opening hours, press one."}}));
  ProgramRun run = Speechbatch(work, {"--out", "out", "--report", "report.csv", "p.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "speechbatch: 2 written, 0 unchanged, 0 failed\n");
  EXPECT_EQ(run.out, "");

  // The same sentence goes through the other program with the same voice, rate and coding, so the
  // two sound files can be compared byte for byte.
  work.Write("line.txt", "For opening hours, press one.\n");
  ProgramCall sbm7;
  sbm7.program = SBM7_PATH;
  sbm7.args = {"-q", "-v", "kal", "-f", "8000", "-c", "u", "line.txt"};
  sbm7.cwd = work.path();
  sbm7.env = {"LD_LIBRARY_PATH=/nonexistent"};
  ASSERT_EQ(RunProgram(sbm7).status, 0);
  // The output is named after the message, with its final period turned into an underscore.
  const std::string reference = work.Read("For opening hours, press one_.wav");
  // An empty reference would make the comparison below pass against an equally empty output.
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(work.Read("out/menu/one.wav"), reference);

  const std::string report = work.Read("report.csv");
  // The cut includes the line feed, so the CRLF line end is checked too. With no line feed at all,
  // npos + 1 wraps to 0 and the empty string fails the comparison.
  EXPECT_EQ(report.substr(0, report.find('\n') + 1),
            "name,file,status,reason,text,voice,language,rate,coding,duration,bytes,sha256\r\n");
  // The text is quoted because it holds a comma, the empty reason and language stay as empty
  // fields, and ulaw is reported as mulaw. The match stops before the duration, and the hash is
  // looked for separately.
  EXPECT_NE(report.find("menu/one,menu/one.wav,written,,\"For opening hours, press one.\",kal,,8000,mulaw,"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(FileSha256(work.File("out/menu/one.wav"))), std::string::npos);
  ExpectManifestTrue(work, "out");
  EXPECT_FALSE(work.Exists("out/.speechbatch-staging"));
  EXPECT_FALSE(work.Exists("out/.speechbatch.json.journal"));
}

TEST(Speechbatch, UpdateSpeaksExactlyTheChangedRowsAndPruneRemovesTheOnesThatLeft) {
  TempDir work;
  work.Write("p.csv", Table({{"a", "Press one."}, {"b", "Press two."}, {"c", "Press three."}}));
  ASSERT_EQ(Speechbatch(work, {"-o", "out", "p.csv"}).status, 0);
  // Inode and bytes are taken before the table changes, as the baseline for the update below.
  const ino_t a = InodeOf(work.File("out/a.wav"));
  const std::string aBytes = work.Read("out/a.wav");
  const std::string bBytes = work.Read("out/b.wav");

  // Against the first table, a is the same, b has a new text, c is gone and d is new: two written,
  // one unchanged, and c only reported because --prune is not given.
  work.Write("p.csv", Table({{"a", "Press one."}, {"b", "Press two now."}, {"d", "Press four."}}));
  ProgramRun run = Speechbatch(work, {"-o", "out", "--update", "p.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "speechbatch: out/c.wav: its row left the table (kept; --prune removes it)\n"
            "speechbatch: 2 written, 1 unchanged, 0 failed\n");
  // Equal bytes alone would not show that a was skipped, since speaking it again could give the
  // same ones. The same inode shows that no new file took its place.
  EXPECT_EQ(InodeOf(work.File("out/a.wav")), a);
  EXPECT_EQ(work.Read("out/a.wav"), aBytes);
  EXPECT_NE(work.Read("out/b.wav"), bBytes);
  EXPECT_TRUE(work.Exists("out/d.wav"));
  EXPECT_TRUE(work.Exists("out/c.wav"));
  ExpectManifestTrue(work, "out");

  // The table is the one just processed, so nothing is spoken and the removal of c is the only
  // change.
  run = Speechbatch(work, {"-o", "out", "--update", "--prune", "p.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "speechbatch: out/c.wav: removed, its row left the table\n"
                     "speechbatch: 0 written, 3 unchanged, 0 failed\n");
  EXPECT_FALSE(work.Exists("out/c.wav"));

  // A voice of its own in a row is a change of that row alone.
  work.Write("p.csv", "name,text,voice\na,Press one.,\nb,Press two now.,kal16\nd,Press four.,\n");
  // All rows gain a voice column, but it is empty for a and d. An empty field must count the same
  // as no column, or three files would be written instead of one.
  run = Speechbatch(work, {"-o", "out", "--update", "p.csv"});
  EXPECT_EQ(run.err, "speechbatch: 1 written, 2 unchanged, 0 failed\n");
  EXPECT_EQ(InodeOf(work.File("out/a.wav")), a);
}

TEST(Speechbatch, AFileTheManifestDoesNotKnowIsNeverReplacedUnlessForced) {
  TempDir work;
  work.Write("p.csv", Table({{"a", "Press one."}, {"b", "Press two."}}));
  // The directory is made by hand and holds no manifest, so b.wav is a file the program cannot
  // account for.
  ASSERT_EQ(mkdir(work.File("out").c_str(), 0777), 0);
  work.Write("out/b.wav", "mine");
  ProgramRun run = Speechbatch(work, {"-o", "out", "p.csv"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "speechbatch: out/b.wav: exists and is not a file this program wrote (not in out/speechbatch.json): "
            "not replaced; --force replaces it\n");
  EXPECT_EQ(work.Read("out/b.wav"), "mine");
  // Row a comes first and has no conflict, yet it is not written: one refused file stops the run
  // before any output.
  EXPECT_FALSE(work.Exists("out/a.wav"));

  run = Speechbatch(work, {"-o", "out", "--force", "p.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(work.Read("out/b.wav"), "mine");

  // A known file edited since is no longer what the manifest says.
  work.Write("out/a.wav", "edited");
  // The forced run recorded a.wav, so this refusal rests on its changed contents and not on a
  // missing entry, and the message gives that other reason.
  run = Speechbatch(work, {"-o", "out", "p.csv"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("out/a.wav: exists and is not a file this program wrote (it changed since)"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(work.Read("out/a.wav"), "edited");
}

TEST(Speechbatch, RefusalsNameTheFileAndLineBeforeAnythingIsSpoken) {
  TempDir work;
  work.Write("p.csv", "name,text\nok,Hello.\n../up,Escape.\nok,Again.\n/abs,Root.\n.hid,Hidden.\nshort\n");
  ProgramRun run = Speechbatch(work, {"-o", "out", "p.csv"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "p.csv:7: 1 field where the header has 2\n"
            "p.csv:3: the name \"../up\" holds \"..\"\n"
            "p.csv:4: the name \"ok\" is also on line 2\n"
            "p.csv:5: the name \"/abs\" is absolute: names lie below the output directory\n"
            "p.csv:6: the name \".hid\" has a hidden component (\".hid\")\n");
  EXPECT_FALSE(work.Exists("out"));

  work.Write("p.csv", "name,text,voice\na,Hello.,nosuchvoice\n");
  run = Speechbatch(work, {"-o", "out", "p.csv"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("nosuchvoice"), std::string::npos) << run.err;
  // Unlike the refusals above, which leave no directory, an unknown voice is refused when out
  // already exists. It must still hold no sound file.
  EXPECT_EQ(work.List(), (std::vector<std::string>{"out", "p.csv"}));
  EXPECT_FALSE(work.Exists("out/a.wav"));

  run = Speechbatch(work, {"-o", "out", "--rate", "7000", "p.csv"});
  EXPECT_EQ(run.status, 2);

  run = Speechbatch(work, {"--bogus", "p.csv"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "speechbatch: unrecognized option '--bogus'\nTry 'speechbatch --help' for more information.\n");
}

TEST(Speechbatch, CheckListsEveryRowsLineAndFileAndTouchesNothing) {
  TempDir work;
  work.Write("p.csv", "name,text\nwelcome,Hello.\n\nmenu/hours,\"Two\nlines.\"\nbye,Goodbye.\n");
  ProgramRun run = Speechbatch(work, {"--check", "-o", "out", "-f", "raw", "p.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "2\twelcome.raw\n4\tmenu/hours.raw\n6\tbye.raw\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(work.List(), std::vector<std::string>{"p.csv"});

  // What a run refuses, a check refuses.
  run = Speechbatch(work, {"--check", "--voice", "nosuchvoice", "p.csv"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("nosuchvoice"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  work.Write("p.csv", "name,text\na,Hello.\na,Again.\n");
  run = Speechbatch(work, {"--check", "p.csv"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "p.csv:3: the name \"a\" is also on line 2\n");
}

TEST(Speechbatch, PlainTextLinesAreNamedAsSpeechBatchMaker7NamesThem) {
  TempDir work;
  work.Write("lines.txt", "Good morning.\nGood morning.\nGood night.\n");
  ProgramRun run = Speechbatch(work, {"-o", "out", "lines.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(work.Exists("out/Good morning_.wav"));
  // The second of two equal messages gets a numbered suffix, so it does not overwrite the first.
  EXPECT_TRUE(work.Exists("out/Good morning_ 001.wav"));
  EXPECT_TRUE(work.Exists("out/Good night_.wav"));
}

// Starts speechbatch and kills it after delayMs; waits for it to end.
void RunAndKill(const TempDir& work, const std::vector<std::string>& args, int delayMs, int signal) {
  ProgramCall call = SpeechbatchCall(work, args);
  // The argument list is built before fork. The pointers in argv lead into these strings, so
  // argvText must not change or go away before execv.
  std::vector<std::string> argvText = {"speechbatch"};
  argvText.insert(argvText.end(), call.args.begin(), call.args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  // This must return before the kill below: with a child of -1, kill would signal every process
  // the user is allowed to signal.
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child leaves by _exit wherever it fails, so that it does not run the test program's exit
    // handlers or flush its buffered output a second time.
    if (chdir(work.path().c_str()) != 0) _exit(126);
    setenv("LD_LIBRARY_PATH", "/nonexistent", 1);
    freopen("/dev/null", "w", stderr);
    // This has to come before execv, because a signal that is ignored stays ignored across it, and
    // SIGINT or SIGTERM might then not end the run.
    RestoreDefaultSignals();
    execv(SPEECHBATCH_PATH, argv.data());
    _exit(127);
  }
  // Nanoseconds must stay below one second, hence the split: 300 ms gives 0 s and 300000000 ns.
  const timespec pause = {delayMs / 1000, (delayMs % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
  // The child has not been waited for yet, so its process id cannot have been reused even if it
  // has already ended. A run that finishes before the signal is accepted too, since the status is
  // not examined.
  kill(child, signal);
  int status = 0;
  waitpid(child, &status, 0);
}

TEST(Speechbatch, AnInterruptedRunLeavesATrueManifestThatUpdateFinishes) {
  TempDir work;
  std::vector<std::pair<std::string, std::string>> rows;
  for (int i = 0; i < 60; ++i) {
    rows.push_back({"r" + std::to_string(i), "Prompt number " + std::to_string(i) + ", please hold the line."});
  }
  work.Write("p.csv", Table(rows));
  // An uninterrupted run into its own directory gives the reference for the comparison at the end.
  ASSERT_EQ(Speechbatch(work, {"-o", "clean", "p.csv"}).status, 0);

  // Moments spread over the run, each a fresh kill of the run before it.
  const struct {
    int delayMs;
    int signal;
  } interruptions[] = {{15, SIGKILL}, {120, SIGKILL}, {300, SIGKILL}, {60, SIGINT}, {200, SIGTERM}};
  for (const auto& interruption : interruptions) {
    // All the runs share out and use --update, so each one starts from whatever the killed one
    // left. The manifest is checked after each kill, before another run could repair it.
    RunAndKill(work, {"-o", "out", "--update", "p.csv"}, interruption.delayMs, interruption.signal);
    ExpectManifestTrue(work, "out");
  }
  ProgramRun run = Speechbatch(work, {"-o", "out", "--update", "p.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectManifestTrue(work, "out");
  for (const auto& [name, text] : rows) {
    // Every file must equal that of the clean run, which also catches a file cut short by a kill
    // and then taken for finished.
    EXPECT_EQ(work.Read("out/" + name + ".wav"), work.Read("clean/" + name + ".wav")) << name;
  }
  EXPECT_FALSE(work.Exists("out/.speechbatch-staging"));
}

// What speechbatch writes to standard error when that is a terminal.
std::string ErrorOnTerminal(const TempDir& work, const std::vector<std::string>& args) {
  ProgramCall call = SpeechbatchCall(work, args);
  std::vector<std::string> argvText = {"speechbatch"};
  argvText.insert(argvText.end(), call.args.begin(), call.args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int terminal = -1;
  // forkpty makes the new terminal the child's standard input, output and error. Standard output
  // is then sent to /dev/null, so what is read here comes from standard error alone.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (chdir(work.path().c_str()) != 0) _exit(126);
    setenv("LD_LIBRARY_PATH", "/nonexistent", 1);
    freopen("/dev/null", "w", stdout);
    RestoreDefaultSignals();
    execv(SPEECHBATCH_PATH, argv.data());
    _exit(127);
  }
  std::string text;
  if (child < 0) return text;
  char buffer[4096];
  // The output is drained before waitpid. Waiting first could hang, with the child blocked on a
  // full terminal buffer that nobody reads.
  for (;;) {
    const ssize_t count = read(terminal, buffer, sizeof buffer);
    if (count <= 0) break;  // EIO once the child has closed the terminal
    text.append(buffer, static_cast<size_t>(count));
  }
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

TEST(Speechbatch, TheProgressLineIsDrawnOnATerminalOnlyAndCleared) {
  TempDir work;
  work.Write("p.csv", Table({{"a", "Press one."}, {"b", "Press two."}}));
  const std::string terminal = ErrorOnTerminal(work, {"-o", "t", "p.csv"});
  // Substrings are searched for because the progress line is redrawn and the terminal may turn
  // line feeds into CRLF. The pattern ends after "0:0" and leaves open what follows.
  EXPECT_NE(terminal.find("\r2/2 rows, 0:0"), std::string::npos) << terminal;
  // The carriage return and the erase-to-end-of-line sequence must come directly before the
  // summary, or remains of the progress line would stay beside it.
  EXPECT_NE(terminal.find("\r\033[Kspeechbatch: 2 written"), std::string::npos) << terminal;

  EXPECT_EQ(ErrorOnTerminal(work, {"-o", "q", "--quiet", "p.csv"}), "");

  // Each run has its own output directory, so both rows are written anew each time. Exact equality
  // shows that nothing is drawn into a pipe, while --progress below asks for the line even there.
  ProgramRun piped = Speechbatch(work, {"-o", "p", "p.csv"});
  EXPECT_EQ(piped.err, "speechbatch: 2 written, 0 unchanged, 0 failed\n");
  piped = Speechbatch(work, {"-o", "f", "--progress", "p.csv"});
  EXPECT_NE(piped.err.find("\r2/2 rows"), std::string::npos) << piped.err;
}

}  // namespace
