/*
 * Gives the engine benchmarks their shared clock, messages, scratch directories and table. A
 * caller brackets its engine calls with CpuSeconds, takes the audio length from the written files
 * with SoundSeconds, and folds repeated runs together with Fastest. BackendAlone yields comparable
 * figures from Flite in memory, and PrintRow sets the two side by side.
 */
#include "bench_support.h"

#include <sndfile.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "voices/flite/flite_undeclared.h"

const std::vector<std::string>& BenchMessages() {
  static const std::vector<std::string> messages = {
      "Good morning, and welcome to the station.",
      "The next train to the airport leaves from platform four at a quarter past nine.",
      "Please keep your luggage with you at all times, and report anything left unattended.",
  };
  return messages;
}

double CpuSeconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double SoundSeconds(const std::string& path) {
  SF_INFO info = {};
  SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
  if (sound == nullptr) return 0;
  sf_close(sound);
  // Frames count one sample per channel, so stereo needs no correction: 16000 frames at 8000 Hz
  // are 2 seconds.
  return info.samplerate > 0 ? double(info.frames) / info.samplerate : 0;
}

BenchDir::BenchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sbm-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so path_ can take the name only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  path_ = pattern;
}

BenchDir::~BenchDir() {
  // With an error code remove_all reports failure instead of throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

Figures BackendAlone(const std::string& fliteVoice) {
  static cst_voice* rms = nullptr;
  static cst_voice* kal16 = nullptr;
  // Both voices load on the first call, before the clock starts, and stay loaded for later calls.
  if (rms == nullptr) {
    flite_init();
    rms = register_cmu_us_rms(nullptr);
    kal16 = register_cmu_us_kal16(nullptr);
  }
  cst_voice* voice = fliteVoice == "rms" ? rms : kal16;
  Figures figures;
  double start = CpuSeconds();
  for (const std::string& message : BenchMessages()) {
    cst_wave* wave = flite_text_to_wave(message.c_str(), voice);
    // The length must be read before delete_wave frees the wave.
    figures.audioSeconds += double(wave->num_samples) / wave->sample_rate;
    delete_wave(wave);
  }
  figures.cpuSeconds = CpuSeconds() - start;
  return figures;
}

Figures Fastest(const Figures& a, const Figures& b) {
  // Zero CPU time means not measured, so a default Figures can seed the loop.
  if (a.cpuSeconds <= 0) return b;
  return b.cpuSeconds > 0 && b.cpuSeconds < a.cpuSeconds ? b : a;
}

void PrintHeader(const char* engine) {
  std::printf("%s: %zu messages per run, each through the C interface into a file of its own;\n"
              "fastest of %d runs, the backend alone timed on the same messages\n",
              engine, BenchMessages().size(), kBenchRuns);
  std::printf("%-9s %-17s %9s %9s %14s %16s\n", "persona", "format", "audio s", "CPU s", "audio s/CPU s",
              "engine/backend");
}

void PrintRow(const char* persona, const char* format, const Figures& engine, const Figures& backend) {
  // Speeds are inverse costs, hence backend over engine: 200 against 160 prints 1.25x.
  double ratio = backend.speed() > 0 && engine.speed() > 0 ? backend.speed() / engine.speed() : 0;
  std::printf("%-9s %-17s %9.2f %9.3f %14.1f %15.2fx\n", persona, format, engine.audioSeconds, engine.cpuSeconds,
              engine.speed(), ratio);
}
