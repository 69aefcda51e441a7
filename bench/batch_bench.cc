// Batch throughput: a file of short prompts spoken into one 8000 Hz Mu-law
// file each, by both batch programs, by the per-line way (a synthesizer run
// per line, then sox), and by the backend voice alone in-process (the floor);
// then the ratios between them and the peak memory of a short batch against
// a long one.
//
//   batch_bench BIN_DIR PROMPTS
//
// BIN_DIR holds SpeechBatchMaker6, SpeechBatchMaker7 and backend_floor; flite,
// espeak-ng and sox come from PATH. Every run works in a fresh temporary
// directory. The runs that are compared with each other go side by side, at
// the same time on separate cores, so that whatever else the machine is
// doing weighs on all of them alike; each is measured several times and its
// median counts.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"

namespace {

using Command = std::vector<std::string>;

// What one run cost: wall seconds, CPU seconds (user + sys) of all its
// processes, and the largest resident set any of them reached.
struct Cost {
  bool ok = false;
  double wallSeconds = 0;
  double cpuSeconds = 0;
  long maxRssKb = 0;
};

// One line of the table: a run made of commands executed one after the
// other in one directory, and what each of its measurements cost.
struct Row {
  Row(std::string l, std::vector<Command> c) : label(std::move(l)), commands(std::move(c)) {}
  std::string label;
  std::vector<Command> commands;
  std::vector<Cost> measured;

  // The median of the measurements (of an even number, the mean of the middle
  // two), each figure on its own: the machine's other work makes some runs
  // slower and, rarely, a neighbour's pause makes one faster. Not ok when
  // any measurement failed.
  Cost Typical() const {
    Cost typical;
    if (measured.empty()) return typical;
    for (const Cost& cost : measured) {
      if (!cost.ok) return typical;
    }
    auto median = [&](auto figure) {
      std::vector<double> values;
      for (const Cost& cost : measured) values.push_back(double(figure(cost)));
      std::sort(values.begin(), values.end());
      size_t middle = values.size() / 2;
      return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    typical.ok = true;
    typical.wallSeconds = median([](const Cost& c) { return c.wallSeconds; });
    typical.cpuSeconds = median([](const Cost& c) { return c.cpuSeconds; });
    typical.maxRssKb = static_cast<long>(median([](const Cost& c) { return c.maxRssKb; }));
    return typical;
  }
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

// A row being measured: where its commands have got to.
struct Job {
  Row* row;
  bool background;
  BenchDir dir;
  size_t next = 0;
  pid_t running = -1;
  double started = Now();
  Cost cost;

  Job(Row* r, bool inBackground) : row(r), background(inBackground) { cost.ok = true; }

  // Starts the next command; false when there is none left or it cannot start.
  bool StartNext() {
    if (next == row->commands.size()) return false;
    running = Start(row->commands[next++], dir.File(""));
    if (running < 0) cost.ok = false;
    return running >= 0;
  }

  void Finish() {
    cost.wallSeconds = Now() - started;
    row->measured.push_back(cost);
  }
};

// Runs measurements side by side: groups of rows, at most width of them at
// a time, and rows in the background that go on across groups.
class Scheduler {
 public:
  explicit Scheduler(size_t width) : width_(width) {}

  // Measures row once while the groups run.
  void Background(Row* row) { Launch(std::make_unique<Job>(row, true)); }

  // Measures every row of the group copies times more, all side by side as
  // far as the width allows; returns when they are done.
  void Group(const std::vector<Row*>& rows, int copies) {
    std::vector<std::unique_ptr<Job>> waiting;
    for (int copy = 0; copy < copies; ++copy) {
      for (auto row = rows.rbegin(); row != rows.rend(); ++row) waiting.push_back(std::make_unique<Job>(*row, false));
    }
    while (!waiting.empty() || RunningInGroup() > 0) {
      while (!waiting.empty() && RunningInGroup() < width_) {
        Launch(std::move(waiting.back()));
        waiting.pop_back();
      }
      ReapOne();
    }
  }

  // Waits for the rows in the background.
  void Drain() {
    while (!running_.empty()) ReapOne();
  }

 private:
  size_t RunningInGroup() const {
    return static_cast<size_t>(
        std::count_if(running_.begin(), running_.end(), [](const auto& job) { return !job->background; }));
  }

  void Launch(std::unique_ptr<Job> job) {
    if (job->StartNext()) {
      running_.push_back(std::move(job));
    } else {
      job->cost.ok = false;
      job->Finish();
    }
  }

  // Waits for one command to end and starts its row's next one.
  void ReapOne() {
    int status = 0;
    rusage usage = {};
    pid_t ended = wait4(-1, &status, 0, &usage);
    if (ended < 0) {
      // No child left although jobs think they run: they cannot finish.
      for (auto& job : running_) {
        job->cost.ok = false;
        job->Finish();
      }
      running_.clear();
      return;
    }
    auto found = std::find_if(running_.begin(), running_.end(), [&](const auto& job) { return job->running == ended; });
    if (found == running_.end()) return;
    Job& job = **found;
    job.cost.cpuSeconds += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    job.cost.maxRssKb = std::max(job.cost.maxRssKb, usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) job.cost.ok = false;
    if (job.cost.ok && job.StartNext()) return;
    job.Finish();
    running_.erase(found);
  }

  size_t width_;
  std::vector<std::unique_ptr<Job>> running_;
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
// 8000 Hz Mu-law under a numbered name. The word LINE in synthesize stands
// for the line. Each process is started directly, not by a shell, so the
// way is timed at its cheapest.
std::vector<Command> PerLine(const std::vector<std::string>& lines, const Command& synthesize) {
  std::vector<Command> commands;
  int number = 1;
  for (const std::string& line : lines) {
    Command command = synthesize;
    std::replace(command.begin(), command.end(), std::string("LINE"), line);
    commands.push_back(command);
    commands.push_back({"sox", "tmp.wav", "-r", "8000", "-e", "u-law", Numbered(number++)});
  }
  return commands;
}

enum class Goal { None, AtMost, AtLeast };
enum class Measure { Time, Memory };

// numerator / denominator: wall and CPU time, or peak memory. A goal is
// judged on CPU time, which the rest of the machine disturbs less than the
// wall clock, or on memory.
struct Ratio {
  std::string label;
  const Row* numerator;
  const Row* denominator;
  Measure measure;
  Goal goal;
  double target;
};

long Megabytes(long kilobytes) { return (kilobytes + 512) / 1024; }

void PrintRows(const std::vector<const Row*>& rows) {
  std::printf("%-62s %8s %8s %9s\n", "run", "wall s", "CPU s", "max RSS");
  for (const Row* row : rows) {
    const Cost typical = row->Typical();
    if (!typical.ok) {
      std::printf("%-62s %8s %8s %9s\n", row->label.c_str(), "failed", "-", "-");
    } else {
      std::printf("%-62s %8.2f %8.2f %6ld MB\n", row->label.c_str(), typical.wallSeconds, typical.cpuSeconds,
                  Megabytes(typical.maxRssKb));
    }
  }
}

std::string Judged(double value, Goal goal, double target) {
  if (goal == Goal::None) return "";
  bool met = goal == Goal::AtMost ? value <= target : value >= target;
  char text[32];
  std::snprintf(text, sizeof text, "%s %.2f %s", goal == Goal::AtMost ? "<=" : ">=", target, met ? "met" : "MISSED");
  return text;
}

void PrintRatios(const std::vector<Ratio>& ratios) {
  std::printf("%-62s %8s %8s  %s\n", "ratio", "wall", "CPU", "goal");
  for (const Ratio& ratio : ratios) {
    const Cost top = ratio.numerator->Typical();
    const Cost bottom = ratio.denominator->Typical();
    if (!top.ok || !bottom.ok) {
      std::printf("%-62s %8s %8s\n", ratio.label.c_str(), "-", "-");
    } else if (ratio.measure == Measure::Memory) {
      double peak = double(top.maxRssKb) / double(bottom.maxRssKb);
      std::printf("%-62s %17.3f  %s\n", ratio.label.c_str(), peak, Judged(peak, ratio.goal, ratio.target).c_str());
    } else {
      double cpu = top.cpuSeconds / bottom.cpuSeconds;
      std::printf("%-62s %8.3f %8.3f  %s\n", ratio.label.c_str(), top.wallSeconds / bottom.wallSeconds, cpu,
                  Judged(cpu, ratio.goal, ratio.target).c_str());
    }
  }
}

// How often each kind of run is measured: the synthesis-heavy ones take
// about a minute, the per-line loops of a cheap voice some twenty seconds;
// they go two at a time. The in-process runs of a cheap voice take a few
// seconds and go one at a time.
constexpr int kLongRounds = 2;
constexpr int kCheapRounds = 5;
constexpr int kCopiesAtOnce = 2;
constexpr int kLongBatchRepeats = 40;  // 500 prompts make 20,000 lines
constexpr long kMaxSideBySide = 8;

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
  const std::string longBatch = inputs.File("long.txt");
  {
    std::ofstream out(longBatch);
    for (int i = 0; i < kLongBatchRepeats; ++i) {
      for (const std::string& line : lines) out << line << '\n';
    }
  }

  const Command gen6 = {bin + "/SpeechBatchMaker6", "-q", "-o", "p", "-c", "u"};
  const Command gen7 = {bin + "/SpeechBatchMaker7", "-q", "-o", "p", "-f", "8000", "-c", "u"};
  const std::string floor = bin + "/backend_floor";
  auto with = [](Command command, std::initializer_list<std::string> more) {
    command.insert(command.end(), more);
    return command;
  };
  const std::string count = std::to_string(lines.size());
  const std::string longCount = std::to_string(lines.size() * kLongBatchRepeats);

  Row gen7Kal16{"SpeechBatchMaker7 -q -o p -f 8000 -c u -v kal16", {with(gen7, {"-v", "kal16", prompts})}};
  Row gen7Rms{"SpeechBatchMaker7 -q -o p -f 8000 -c u -v rms", {with(gen7, {"-v", "rms", prompts})}};
  Row gen7Espeak{"SpeechBatchMaker7 -q -o p -f 8000 -c u -v en    (eSpeak NG)", {with(gen7, {"-v", "en", prompts})}};
  Row gen6Default{"SpeechBatchMaker6 -q -o p -c u                 (Narvo: rms)", {with(gen6, {prompts})}};
  Row gen6Kal16{"SpeechBatchMaker6 -q -o p -c u -v kal16", {with(gen6, {"-v", "kal16", prompts})}};
  Row lineRms{"per line: flite -voice rms -t LINE -o tmp.wav; sox",
              PerLine(lines, {"flite", "-voice", "rms", "-t", "LINE", "-o", "tmp.wav"})};
  Row lineKal16{"per line: flite -voice kal16 -t LINE -o tmp.wav; sox",
                PerLine(lines, {"flite", "-voice", "kal16", "-t", "LINE", "-o", "tmp.wav"})};
  Row lineEspeak{"per line: espeak-ng -w tmp.wav LINE; sox", PerLine(lines, {"espeak-ng", "-w", "tmp.wav", "LINE"})};
  Row floorRms{"floor: Flite rms in-process, nothing written", {{floor, "flite", "rms", prompts}}};
  Row floorKal16{"floor: Flite kal16 in-process, nothing written", {{floor, "flite", "kal16", prompts}}};
  Row floorEspeak{"floor: eSpeak NG en in-process, nothing written", {{floor, "espeak", "en", prompts}}};
  Row long6{"SpeechBatchMaker6 -v kal16, " + longCount + " lines", {with(gen6, {"-v", "kal16", longBatch})}};
  Row long7{"SpeechBatchMaker7 -v kal16, " + longCount + " lines", {with(gen7, {"-v", "kal16", longBatch})}};

  const size_t width = static_cast<size_t>(std::clamp(sysconf(_SC_NPROCESSORS_ONLN) / 2, 1L, kMaxSideBySide));
  // Each group runs side by side: runs of one voice, compared with each
  // other, under the same conditions. The per-line loops of the cheap voice
  // start a thousand processes each and would weigh on the in-process runs,
  // so they go apart.
  const std::vector<Row*> heavy = {&floorRms, &gen6Default, &gen7Rms, &lineRms};
  const std::vector<Row*> cheap = {&floorKal16, &gen7Kal16, &gen6Kal16, &floorEspeak, &gen7Espeak};
  const std::vector<Row*> perLine = {&lineKal16, &lineEspeak};
  Scheduler scheduler(width);
  // The long batches only show their memory; they go along in the background.
  scheduler.Background(&long6);
  scheduler.Background(&long7);
  for (int round = 0; round < kLongRounds; ++round) scheduler.Group(heavy, kCopiesAtOnce);
  for (int round = 0; round < kCheapRounds; ++round) scheduler.Group(cheap, 1);
  for (int round = 0; round < kLongRounds; ++round) scheduler.Group(perLine, kCopiesAtOnce);
  scheduler.Drain();

  std::printf("Batch of %s prompts (%s), each into an 8000 Hz Mu-law file.\n"
              "%ld cores, up to %zu runs side by side; median of %d runs (rms, and kal16 and en per line),\n"
              "%d (kal16 and en in-process); CPU = user + sys of every process of a run\n",
              count.c_str(), prompts.c_str(), sysconf(_SC_NPROCESSORS_ONLN), width, kLongRounds * kCopiesAtOnce,
              kCheapRounds);
  PrintRows({&gen7Kal16, &gen7Rms, &gen7Espeak, &gen6Default, &gen6Kal16, &lineRms, &lineKal16,
             &lineEspeak, &floorRms, &floorKal16, &floorEspeak, &long6, &long7});
  std::printf("\n");

  using enum Measure;
  using enum Goal;
  PrintRatios({
      {"ours / floor: SpeechBatchMaker6, Narvo (rms)", &gen6Default, &floorRms, Time, AtMost, 1.05},
      {"ours / floor: SpeechBatchMaker7 -v rms", &gen7Rms, &floorRms, Time, AtMost, 1.05},
      {"ours / floor: SpeechBatchMaker6 -v kal16", &gen6Kal16, &floorKal16, Time, AtMost, 1.25},
      {"ours / floor: SpeechBatchMaker7 -v kal16", &gen7Kal16, &floorKal16, Time, AtMost, 1.25},
      {"ours / floor: SpeechBatchMaker7 -v en (eSpeak NG)", &gen7Espeak, &floorEspeak, Time, None, 0},
      {"per line / ours: flite rms; SpeechBatchMaker6, Narvo (rms)", &lineRms, &gen6Default, Time, AtLeast, 1.5},
      {"per line / ours: flite rms; SpeechBatchMaker7 -v rms", &lineRms, &gen7Rms, Time, AtLeast, 1.5},
      {"per line / ours: flite kal16; SpeechBatchMaker6 -v kal16", &lineKal16, &gen6Kal16, Time, AtLeast, 6},
      {"per line / ours: flite kal16; SpeechBatchMaker7 -v kal16", &lineKal16, &gen7Kal16, Time, AtLeast, 6},
      {"per line / ours: espeak-ng; SpeechBatchMaker7 -v en", &lineEspeak, &gen7Espeak, Time, None, 0},
      {"per line / floor: flite rms", &lineRms, &floorRms, Time, None, 0},
      {"per line / floor: flite kal16", &lineKal16, &floorKal16, Time, None, 0},
      {"peak memory " + longCount + " / " + count + " lines: SpeechBatchMaker6 -v kal16", &long6, &gen6Kal16, Memory,
       AtMost, 1.10},
      {"peak memory " + longCount + " / " + count + " lines: SpeechBatchMaker7 -v kal16", &long7, &gen7Kal16, Memory,
       AtMost, 1.10},
  });
  return 0;
}
