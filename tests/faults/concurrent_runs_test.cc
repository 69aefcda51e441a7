// Four runs of one program started together in one directory, with the real
// engines: with the same prefix, or with names derived from lines that all
// runs share, they race for the same names. Every message must end either in
// a file of its own holding its own sound or in a message saying that the
// name was taken; no file may be lost or replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "fault_support.h"
#include "temp_dir.h"

namespace {

constexpr int kRuns = 4;
constexpr int kLines = 40;
// Taken between the probe and the engine's check of the destination, or after.
const std::string kNameTaken = ", not overwritten\n";

struct RaceCase {
  const char* label;
  const char* program;
  bool gen7;
  std::vector<std::string> args;  // before the input file
  std::string prefix;             // -o's value; none when empty
  bool sharedLines;               // every run reads the same lines, else lines of its own
};

void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.label; }

std::string Lines(const RaceCase& c, int run) {
  std::string lines;
  for (int line = 0; line < kLines; ++line) {
    lines += c.sharedLines ? "Message " + std::to_string(line) + " for everybody.\n"
                           : "Run " + std::to_string(run) + " says message " + std::to_string(line) + ".\n";
  }
  return lines;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The (file, message) pairs that a run reported as written.
std::vector<std::pair<std::string, std::string>> Reported(const RaceCase& c, const std::string& report) {
  static const std::regex gen6(R"(\) Output file: ([^\n]*)\n    Text message: ([^\n]*)\n)");
  static const std::regex gen7(R"(Output File: ([^\n]*)\nMessage: ([^\n]*)\n)");
  std::vector<std::pair<std::string, std::string>> pairs;
  const std::regex& pattern = c.gen7 ? gen7 : gen6;
  for (std::sregex_iterator it(report.begin(), report.end(), pattern), end; it != end; ++it) {
    pairs.emplace_back((*it)[1], (*it)[2]);
  }
  return pairs;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class ConcurrentRuns : public testing::TestWithParam<RaceCase> {};

TEST_P(ConcurrentRuns, EveryMessageHasItsOwnFileOrAFailure) {
  const RaceCase& c = GetParam();
  TempDir work;
  std::filesystem::create_directory(work.File("out"));
  std::filesystem::create_directory(work.File("reference"));

  // What every message sounds like, from one run alone.
  std::string allLines;
  for (int run = 0; run < (c.sharedLines ? 1 : kRuns); ++run) allLines += Lines(c, run);
  work.Write("all.txt", allLines);
  ProgramCall reference;
  reference.program = c.program;
  reference.args = c.args;
  reference.args.push_back("../all.txt");
  reference.cwd = work.File("reference");
  ProgramRun referenceRun = RunProgram(reference);
  ASSERT_EQ(referenceRun.status, 0) << referenceRun.err;
  std::map<std::string, std::string> soundOf;
  for (const auto& [file, message] : Reported(c, c.gen7 ? referenceRun.out : referenceRun.err)) {
    soundOf[message] = work.Read("reference/" + file);
  }
  ASSERT_EQ(soundOf.size(), static_cast<size_t>(c.sharedLines ? kLines : kRuns * kLines));

  // The four runs, started together by one shell.
  std::string script;
  std::string arguments;
  for (const std::string& arg : c.args) arguments += " " + Quoted(arg);
  if (!c.prefix.empty()) arguments += " -o " + Quoted(c.prefix);
  for (int run = 0; run < kRuns; ++run) {
    const std::string n = std::to_string(run);
    work.Write("in" + n + ".txt", Lines(c, c.sharedLines ? 0 : run));
    script += Quoted(c.program) + arguments + " ../in" + n + ".txt >../out" + n + " 2>../err" + n + " & p" + n +
              "=$!\n";
  }
  for (int run = 0; run < kRuns; ++run) {
    const std::string n = std::to_string(run);
    script += "wait $p" + n + "; echo $? >../status" + n + "\n";
  }
  ProgramCall shell;
  shell.program = "/bin/sh";
  shell.args = {"-c", script};
  shell.cwd = work.File("out");
  ASSERT_EQ(RunProgram(shell).status, 0);

  std::set<std::string> reportedFiles;
  size_t failures = 0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::string n = std::to_string(run);
    const std::string err = work.Read("err" + n);
    EXPECT_EQ(work.Read("status" + n), "0\n") << err;
    const auto reported = Reported(c, c.gen7 ? work.Read("out" + n) : err);
    const size_t taken = Count(err, kNameTaken);
    EXPECT_EQ(reported.size() + taken, static_cast<size_t>(kLines)) << err;
    failures += taken;
    for (const auto& [file, message] : reported) {
      EXPECT_TRUE(reportedFiles.insert(file).second) << file << " reported twice";
      EXPECT_TRUE(work.Read("out/" + file) == soundOf[message]) << file << " does not hold \"" << message << "\"";
    }
  }
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(work.File("out"))) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), reportedFiles);
  EXPECT_EQ(files.size(), reportedFiles.size());
  RecordProperty("names_taken_meanwhile", static_cast<int>(failures));
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, ConcurrentRuns,
    testing::Values(RaceCase{"Gen6SamePrefix", SBM6_PATH, false, {"-v", "kal16"}, "p", false},
                    RaceCase{"Gen6DerivedNames", SBM6_PATH, false, {"-v", "kal16"}, "", true},
                    RaceCase{"Gen7DerivedNames", SBM7_PATH, true, {"-v", "kal16"}, "", true}),
    [](const testing::TestParamInfo<RaceCase>& info) { return info.param.label; });

}  // namespace
