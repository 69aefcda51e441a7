// Batch throughput: a file of short prompts spoken into one 8000 Hz Mu-law
// file each, by both batch programs, by the per-line way (a synthesizer run
// per line, then sox), and by the backend voice alone in-process (the floor),
// all in one run, side by side; then the ratios between them and the peak
// memory of a short batch against a long one.
//
//   batch_bench BIN_DIR PROMPTS
//
// BIN_DIR holds SpeechBatchMaker6, SpeechBatchMaker7 and backend_floor; flite,
// espeak-ng and sox come from PATH. Every run works in a fresh temporary
// directory; times are the children's (user + sys) and the wall clock.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using Command = std::vector<std::string>;

// What one run cost: wall seconds, CPU seconds of all its processes, and the
// largest resident set any of them reached.
struct Cost {
  bool ok = false;
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long maxRssKb = 0;
};

double Seconds(const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; }

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Starts command in directory with no input and its output thrown away.
pid_t Start(const Command& command, const std::string& directory) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int nothing = open("/dev/null", O_RDWR);
  if (nothing < 0 || chdir(directory.c_str()) != 0) _exit(127);
  dup2(nothing, STDIN_FILENO);
  dup2(nothing, STDOUT_FILENO);
  dup2(nothing, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Waits for pid and adds its CPU time and memory to *cost; false when it
// did not end with status 0.
bool Finish(pid_t pid, Cost* cost) {
  int status = 0;
  rusage usage = {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return false;
  cost->cpuSeconds += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  cost->maxRssKb = std::max(cost->maxRssKb, usage.ru_maxrss);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One batch run: a sequence of commands, each run to its end in turn, in
// one directory.
Cost RunInSequence(const std::vector<Command>& commands) {
  BenchDir dir;
  Cost cost;
  cost.ok = true;
  double start = Now();
  for (const Command& command : commands) {
    if (!Finish(Start(command, dir.File("")), &cost)) cost.ok = false;
  }
  cost.wallSeconds = Now() - start;
  return cost;
}

// A run left going while others are measured; only its memory is read.
class BackgroundRun {
 public:
  explicit BackgroundRun(const Command& command) : pid_(Start(command, dir_.File(""))) {}
  Cost Wait() {
    Cost cost;
    cost.ok = Finish(pid_, &cost);
    return cost;
  }

 private:
  BenchDir dir_;
  pid_t pid_;
};

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::string Numbered(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "p%03d.wav", number);
  return name;
}

// The per-line way: a synthesizer process per line into tmp.wav, then sox to
// 8000 Hz Mu-law under a numbered name.
std::vector<Command> PerLine(const std::vector<std::string>& lines, const Command& synthesizeInto) {
  std::vector<Command> commands;
  int number = 1;
  for (const std::string& line : lines) {
    Command synthesize = synthesizeInto;
    for (std::string& word : synthesize) {
      if (word == "LINE") word = line;
    }
    commands.push_back(synthesize);
    commands.push_back({"sox", "tmp.wav", "-r", "8000", "-e", "u-law", Numbered(number++)});
  }
  return commands;
}

struct Row {
  std::string label;
  std::vector<Command> commands;
  bool repeat;  // cheap enough to run kRounds times, keeping the fastest
  Cost best;
};

constexpr int kRounds = 3;
constexpr int kLongBatchRepeats = 40;  // 500 prompts -> 20,000 lines

Cost Fastest(const Cost& a, const Cost& b) {
  if (!a.ok) return b;
  if (!b.ok) return a;
  return b.cpuSeconds < a.cpuSeconds ? b : a;
}

enum class Goal { None, AtMost, AtLeast };
enum class Measure { Time, Memory };

// numerator / denominator: wall and CPU time, or peak memory. The goal, if
// any, is judged on CPU time (less disturbed by the rest of the machine than
// the wall clock) or on memory.
struct Ratio {
  std::string label;
  Cost numerator;
  Cost denominator;
  Measure measure;
  Goal goal;
  double target;
};

void PrintCosts(const std::vector<Row>& rows) {
  std::printf("%-60s %8s %8s %9s\n", "run", "wall s", "CPU s", "max RSS");
  for (const Row& row : rows) {
    if (!row.best.ok) {
      std::printf("%-60s %8s %8s %9s\n", row.label.c_str(), "failed", "-", "-");
    } else if (row.commands.empty()) {
      std::printf("%-60s %8s %8s %6ld MB\n", row.label.c_str(), "-", "-", (row.best.maxRssKb + 512) / 1024);
    } else {
      std::printf("%-60s %8.2f %8.2f %6ld MB\n", row.label.c_str(), row.best.wallSeconds, row.best.cpuSeconds,
                  (row.best.maxRssKb + 512) / 1024);
    }
  }
}

std::string Judged(double value, Goal goal, double target) {
  if (goal == Goal::None) return "";
  char text[32];
  bool met = goal == Goal::AtMost ? value <= target : value >= target;
  std::snprintf(text, sizeof text, "%s %.2f %s", goal == Goal::AtMost ? "<=" : ">=", target, met ? "met" : "MISSED");
  return text;
}

void PrintRatios(const std::vector<Ratio>& ratios) {
  std::printf("%-60s %8s %8s  %s\n", "ratio", "wall", "CPU", "goal");
  for (const Ratio& ratio : ratios) {
    const Cost& top = ratio.numerator;
    const Cost& bottom = ratio.denominator;
    if (!top.ok || !bottom.ok) {
      std::printf("%-60s %8s %8s\n", ratio.label.c_str(), "-", "-");
    } else if (ratio.measure == Measure::Memory) {
      double peak = double(top.maxRssKb) / double(bottom.maxRssKb);
      std::printf("%-60s %17.2f  %s\n", ratio.label.c_str(), peak, Judged(peak, ratio.goal, ratio.target).c_str());
    } else {
      double cpu = top.cpuSeconds / bottom.cpuSeconds;
      std::printf("%-60s %8.2f %8.2f  %s\n", ratio.label.c_str(), top.wallSeconds / bottom.wallSeconds, cpu,
                  Judged(cpu, ratio.goal, ratio.target).c_str());
    }
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s BIN_DIR PROMPTS\n", argv[0]);
    return 2;
  }
  // Absolute, since every run works in a directory of its own.
  const std::string bin = std::filesystem::absolute(argv[1]).string();
  const std::string prompts = std::filesystem::absolute(argv[2]).string();
  const std::vector<std::string> lines = ReadLines(prompts);
  if (lines.empty()) {
    std::fprintf(stderr, "no prompts in %s\n", prompts.c_str());
    return 1;
  }

  BenchDir inputs;
  const std::string longBatch = inputs.File("prompts20000.txt");
  {
    std::ofstream out(longBatch);
    for (int i = 0; i < kLongBatchRepeats; ++i) {
      for (const std::string& line : lines) out << line << '\n';
    }
  }

  const std::string sbm6 = bin + "/SpeechBatchMaker6";
  const std::string sbm7 = bin + "/SpeechBatchMaker7";
  const std::string floor = bin + "/backend_floor";
  const Command gen6 = {sbm6, "-q", "-o", "p", "-c", "u"};
  const Command gen7 = {sbm7, "-q", "-o", "p", "-f", "8000", "-c", "u"};
  auto with = [](Command command, std::initializer_list<std::string> more) {
    command.insert(command.end(), more);
    return command;
  };

  // The long batches only show their memory, so they run alongside the rest.
  BackgroundRun long6(with(gen6, {"-v", "kal16", longBatch}));
  BackgroundRun long7(with(gen7, {"-v", "kal16", longBatch}));

  enum {
    kGen7Default, kGen7Kal16, kGen7Espeak, kGen6Default, kGen6Kal16,
    kLineRms, kLineKal16, kLineEspeak, kFloorRms, kFloorKal16, kFloorEspeak,
  };
  std::vector<Row> rows = {
      {"SpeechBatchMaker7 -q -o p -f 8000 -c u        (Serevino)", {with(gen7, {prompts})}, true, {}},
      {"SpeechBatchMaker7 -q -o p -f 8000 -c u -v kal16", {with(gen7, {"-v", "kal16", prompts})}, true, {}},
      {"SpeechBatchMaker7 -q -o p -f 8000 -c u -v en", {with(gen7, {"-v", "en", prompts})}, true, {}},
      {"SpeechBatchMaker6 -q -o p -c u                (Narvo: rms)", {with(gen6, {prompts})}, false, {}},
      {"SpeechBatchMaker6 -q -o p -c u -v kal16", {with(gen6, {"-v", "kal16", prompts})}, true, {}},
      {"per line: flite -voice rms, sox", PerLine(lines, {"flite", "-voice", "rms", "-t", "LINE", "-o", "tmp.wav"}),
       false, {}},
      {"per line: flite -voice kal16, sox",
       PerLine(lines, {"flite", "-voice", "kal16", "-t", "LINE", "-o", "tmp.wav"}), false, {}},
      {"per line: espeak-ng -w (voice en), sox", PerLine(lines, {"espeak-ng", "-w", "tmp.wav", "LINE"}), false, {}},
      {"floor: Flite rms in-process", {{floor, "flite", "rms", prompts}}, false, {}},
      {"floor: Flite kal16 in-process", {{floor, "flite", "kal16", prompts}}, true, {}},
      {"floor: eSpeak NG en in-process", {{floor, "espeak", "en", prompts}}, true, {}},
  };

  for (int round = 0; round < kRounds; ++round) {
    for (Row& row : rows) {
      if (round == 0 || row.repeat) row.best = Fastest(row.best, RunInSequence(row.commands));
    }
  }

  rows.push_back({"SpeechBatchMaker6 -v kal16, 20,000 lines (memory only)", {}, false, long6.Wait()});
  rows.push_back({"SpeechBatchMaker7 -v kal16, 20,000 lines (memory only)", {}, false, long7.Wait()});
  const Cost& gen6Long = rows[rows.size() - 2].best;
  const Cost& gen7Long = rows[rows.size() - 1].best;

  std::printf("Batch of %zu prompts (%s) into 8000 Hz Mu-law files, on %ld cores;\n"
              "cheap runs: fastest of %d; CPU = user + sys of every process of the run\n",
              lines.size(), prompts.c_str(), sysconf(_SC_NPROCESSORS_ONLN), kRounds);
  PrintCosts(rows);
  std::printf("\n");

  auto cost = [&](int row) { return rows[row].best; };
  using enum Measure;
  using enum Goal;
  PrintRatios({
      {"ours / floor: SpeechBatchMaker6, Narvo (rms)", cost(kGen6Default), cost(kFloorRms), Time, AtMost, 1.05},
      {"ours / floor: SpeechBatchMaker6 -v kal16", cost(kGen6Kal16), cost(kFloorKal16), Time, AtMost, 1.25},
      {"ours / floor: SpeechBatchMaker7, Serevino (kal16)", cost(kGen7Default), cost(kFloorKal16), Time, AtMost, 1.25},
      {"ours / floor: SpeechBatchMaker7 -v kal16", cost(kGen7Kal16), cost(kFloorKal16), Time, AtMost, 1.25},
      {"ours / floor: SpeechBatchMaker7 -v en (eSpeak NG)", cost(kGen7Espeak), cost(kFloorEspeak), Time, None, 0},
      {"per line / ours: SpeechBatchMaker6, Narvo (rms)", cost(kLineRms), cost(kGen6Default), Time, AtLeast, 1.5},
      {"per line / ours: SpeechBatchMaker6 -v kal16", cost(kLineKal16), cost(kGen6Kal16), Time, AtLeast, 6},
      {"per line / ours: SpeechBatchMaker7, Serevino (kal16)", cost(kLineKal16), cost(kGen7Default), Time, AtLeast, 6},
      {"per line / ours: SpeechBatchMaker7 -v kal16", cost(kLineKal16), cost(kGen7Kal16), Time, AtLeast, 6},
      {"per line / ours: espeak-ng, SpeechBatchMaker7 -v en", cost(kLineEspeak), cost(kGen7Espeak), Time, None, 0},
      {"per line / floor: flite -voice rms", cost(kLineRms), cost(kFloorRms), Time, None, 0},
      {"per line / floor: flite -voice kal16", cost(kLineKal16), cost(kFloorKal16), Time, None, 0},
      {"peak memory 20,000 / 500 lines: SpeechBatchMaker6 -v kal16", gen6Long, cost(kGen6Kal16), Memory, AtMost, 1.10},
      {"peak memory 20,000 / 500 lines: SpeechBatchMaker7 -v kal16", gen7Long, cost(kGen7Kal16), Memory, AtMost, 1.10},
  });
  return 0;
}
