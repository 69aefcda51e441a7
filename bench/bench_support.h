// What both engine benchmarks share: the text they speak, CPU timing, the
// length of a produced sound file, the backend spoken to directly, and the
// table they print.
#ifndef SBM_BENCH_BENCH_SUPPORT_H
#define SBM_BENCH_BENCH_SUPPORT_H

#include <cstddef>
#include <string>
#include <vector>

// A few sentences of ordinary prose, spoken one message at a time.
const std::vector<std::string>& BenchMessages();

// CPU time of the whole process, in seconds.
double CpuSeconds();

// Seconds of sound in a file that libsndfile can read; 0 if it cannot.
double SoundSeconds(const std::string& path);

// A fresh temporary directory, removed with its files by the destructor.
class BenchDir {
 public:
  BenchDir();
  ~BenchDir();
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct Figures {
  double audioSeconds = 0;
  double cpuSeconds = 0;
  double speed() const { return cpuSeconds > 0 ? audioSeconds / cpuSeconds : 0; }
};

// How often each figure is measured; the fastest run counts, as the others
// only add noise from the rest of the system.
constexpr int kBenchRuns = 3;
Figures Fastest(const Figures& a, const Figures& b);

// The Flite voice alone (no engine around it) speaking BenchMessages().
Figures BackendAlone(const std::string& fliteVoice);

void PrintHeader(const char* engine);
// One row: the engine's figures and its cost over the backend alone (CPU per
// second of audio, engine over backend).
void PrintRow(const char* persona, const char* format, const Figures& engine, const Figures& backend);

// Prints the table for every run: a first measurement that loads the backends
// and the voice and is not counted, then the fastest of kBenchRuns against the
// backend alone. measure(run, dir, &figures) returns false on a failed call.
template <typename Run, size_t N, typename Measure>
int BenchEveryRun(const char* version, const Run (&runs)[N], Measure measure) {
  PrintHeader(version);
  for (const Run& run : runs) {
    BenchDir dir;
    Figures warmUp;
    if (!measure(run, dir, &warmUp)) return 1;
    Figures engine;
    Figures backend;
    for (int i = 0; i < kBenchRuns; ++i) {
      Figures measured;
      if (!measure(run, dir, &measured)) return 1;
      engine = Fastest(engine, measured);
      backend = Fastest(backend, BackendAlone(run.fliteVoice));
    }
    PrintRow(run.persona, run.format, engine, backend);
  }
  return 0;
}

#endif
