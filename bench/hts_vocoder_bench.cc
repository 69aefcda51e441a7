// The speed of the HTS voice slt-hts, in seconds of audio per CPU second (x
// real time): the vocoder alone (hts_engine 1.10's own against ours, plain
// and AVX2, on the same generated parameters), then end to end (text to
// 16-bit samples at 32000 Hz: with hts_engine's vocoder, and the voice as the
// engines speak it) against Flite's rms on the same sentences, on one core
// and on every core.
//
//   hts_vocoder_bench PROMPTS [COUNT]   the first COUNT lines (default 100)
#include <HTS_engine.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "voices/hts/english_front_end.h"
#include "voices/hts/hts_backend.h"
#include "voices/hts/hts_labels.h"
#include "voices/hts/hts_vocoder.h"
#include "voices/voice_registry.h"

namespace {

constexpr int kRuns = 3;  // the fastest of three counts: the others only add the machine's noise

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

bool ReadPrompts(const char* path, size_t count, std::vector<std::string>* prompts) {
  std::ifstream file(path);
  std::string line;
  while (prompts->size() < count && std::getline(file, line)) {
    if (!line.empty()) prompts->push_back(line);
  }
  return !prompts->empty();
}

// Every sentence's labels, for all prompts.
std::vector<std::vector<std::string>> SentenceLabels(const std::vector<std::string>& prompts) {
  std::vector<std::vector<std::string>> labels;
  for (const std::string& prompt : prompts) {
    std::vector<orvtts::Utterance> sentences;
    if (!orvtts::AnalyseEnglish(prompt, &sentences).ok()) continue;
    for (orvtts::Utterance& sentence : sentences) {
      std::vector<std::string> lines = orvtts::HtsLabels(sentence.get());
      if (!lines.empty()) labels.push_back(lines);
    }
  }
  return labels;
}

std::vector<char*> Lines(std::vector<std::string>& labels) {
  std::vector<char*> lines;
  for (std::string& label : labels) lines.push_back(label.data());
  return lines;
}

struct Speed {
  double audioSeconds = 0;
  double cpuSeconds = 0;
  double x() const { return cpuSeconds > 0 ? audioSeconds / cpuSeconds : 0; }
};

Speed Faster(const Speed& a, const Speed& b) { return a.cpuSeconds == 0 || b.x() > a.x() ? b : a; }

// The vocoders alone, one core: each sentence's parameters generated once,
// then every vocoder timed on them; side by side, sentences go two by two.
void VocoderAlone(HTS_Engine* engine, std::vector<std::vector<std::string>> labels) {
  std::vector<orvtts::HtsVocoderInput> inputs;
  Speed theirs;
  for (int run = 0; run < kRuns; ++run) {
    Speed speed;
    for (std::vector<std::string>& sentence : labels) {
      std::vector<char*> lines = Lines(sentence);
      if (!HTS_Engine_generate_state_sequence_from_strings(engine, lines.data(), lines.size()) ||
          !HTS_Engine_generate_parameter_sequence(engine)) {
        continue;
      }
      if (run == 0) inputs.push_back(orvtts::GeneratedParameters(*engine));
      double start = ThreadCpuSeconds();
      HTS_Engine_generate_sample_sequence(engine);
      speed.cpuSeconds += ThreadCpuSeconds() - start;
      speed.audioSeconds += double(HTS_Engine_get_nsamples(engine)) / 32000;
      HTS_Engine_refresh(engine);
    }
    theirs = Faster(theirs, speed);
  }
  std::printf("Vocoder alone, one core (%zu sentences, %.1f s of audio):\n", inputs.size(), theirs.audioSeconds);
  std::printf("  %-40s %8s %14s\n", "vocoder", "x real", "vs hts_engine");
  std::printf("  %-40s %8.1f %13.2fx\n", "hts_engine 1.10", theirs.x(), 1.0);
  struct Row {
    const char* name;
    orvtts::VocoderPath path;
    bool sideBySide;
  };
  const Row rows[] = {{"ours, plain", orvtts::VocoderPath::kPlain, false},
                      {"ours, AVX2", orvtts::VocoderPath::kAvx2, false},
                      {"ours, plain, two sentences side by side", orvtts::VocoderPath::kPlain, true},
                      {"ours, AVX2, two sentences side by side", orvtts::VocoderPath::kAvx2, true}};
  for (const Row& row : rows) {
    if (row.path == orvtts::VocoderPath::kAvx2 && !orvtts::Avx2Available()) continue;
    Speed best;
    for (int run = 0; run < kRuns; ++run) {
      Speed speed;
      std::vector<double> first, second;
      double start = ThreadCpuSeconds();
      for (size_t i = 0; i < inputs.size(); i += row.sideBySide ? 2 : 1) {
        if (row.sideBySide && i + 1 < inputs.size()) {
          orvtts::HtsVocodeTwo(inputs[i], inputs[i + 1], row.path, &first, &second);
          speed.audioSeconds += double(first.size() + second.size()) / inputs[i].sampleRate;
        } else {
          orvtts::HtsVocode(inputs[i], row.path, &first);
          speed.audioSeconds += double(first.size()) / inputs[i].sampleRate;
        }
      }
      speed.cpuSeconds = ThreadCpuSeconds() - start;
      best = Faster(best, speed);
    }
    std::printf("  %-40s %8.1f %13.2fx\n", row.name, best.x(), best.x() / theirs.x());
  }
}

// Text to 16-bit samples with hts_engine's whole synthesis, as the HTS voice
// spoke before it had a vocoder of its own.
Speed EndToEndWithHtsEnginesVocoder(HTS_Engine* engine, const std::vector<std::string>& prompts) {
  Speed speed;
  double start = ThreadCpuSeconds();
  for (const std::string& prompt : prompts) {
    std::vector<orvtts::Utterance> sentences;
    if (!orvtts::AnalyseEnglish(prompt, &sentences).ok()) continue;
    std::vector<int16_t> samples;
    for (orvtts::Utterance& sentence : sentences) {
      std::vector<std::string> labels = orvtts::HtsLabels(sentence.get());
      std::vector<char*> lines = Lines(labels);
      if (lines.empty() || !HTS_Engine_synthesize_from_strings(engine, lines.data(), lines.size())) continue;
      for (size_t i = 0; i < HTS_Engine_get_nsamples(engine); ++i) {
        double value = std::round(HTS_Engine_get_generated_speech(engine, i));
        samples.push_back(static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0)));
      }
      HTS_Engine_refresh(engine);
    }
    speed.audioSeconds += samples.size() / 32000.0;
  }
  speed.cpuSeconds = ThreadCpuSeconds() - start;
  return speed;
}

// A backend voice speaking every prompt in this thread, as the engines do.
Speed EndToEnd(const orvtts::BackendVoice& voice, const std::vector<std::string>& prompts) {
  Speed speed;
  double start = ThreadCpuSeconds();
  for (const std::string& prompt : prompts) {
    std::vector<int16_t> samples;
    if (!voice.Synthesize(prompt, &samples).ok()) continue;
    speed.audioSeconds += double(samples.size()) / voice.sampleRate();
  }
  speed.cpuSeconds = ThreadCpuSeconds() - start;
  return speed;
}

// The same, the prompts shared among threads (each prompt spoken once).
// Every thread first speaks one prompt untimed, loading its hts_engine; CPU
// is the sum of the threads' own from the common start.
struct ManySpeed {
  Speed perCore;
  double wallSeconds = 0;
};

ManySpeed EndToEndOnThreads(const orvtts::BackendVoice& voice, const std::vector<std::string>& prompts, int threads) {
  std::vector<Speed> speeds(threads);
  std::barrier ready(threads + 1);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::vector<int16_t> samples;
      voice.Synthesize(prompts[t % prompts.size()], &samples);
      ready.arrive_and_wait();
      double start = ThreadCpuSeconds();
      for (size_t i = t; i < prompts.size(); i += threads) {
        samples.clear();
        if (voice.Synthesize(prompts[i], &samples).ok()) speeds[t].audioSeconds += double(samples.size()) / voice.sampleRate();
      }
      speeds[t].cpuSeconds = ThreadCpuSeconds() - start;
    });
  }
  ready.arrive_and_wait();
  auto wallStart = std::chrono::steady_clock::now();
  for (std::thread& worker : workers) worker.join();
  ManySpeed speed;
  speed.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  for (const Speed& thread : speeds) {
    speed.perCore.audioSeconds += thread.audioSeconds;
    speed.perCore.cpuSeconds += thread.cpuSeconds;
  }
  return speed;
}

const orvtts::BackendVoice* Voice(const char* name) {
  orvtts::SpeakingVoice found;
  if (!orvtts::VoiceRegistry::Get().Find(name, "", &found).ok()) return nullptr;
  return found.backend;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<std::string> prompts;
  if (argc < 2 || argc > 3 || !ReadPrompts(argv[1], argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 100, &prompts)) {
    std::fprintf(stderr, "usage: %s PROMPTS [COUNT]\n", argv[0]);
    return 2;
  }
  HTS_Engine engine;
  HTS_Engine_initialize(&engine);
  char* voices[] = {const_cast<char*>(orvtts::DefaultHtsVoicePath())};
  const orvtts::BackendVoice* hts = Voice("slt-hts");
  const orvtts::BackendVoice* rms = Voice("rms");
  if (!HTS_Engine_load(&engine, voices, 1) || hts == nullptr || rms == nullptr) {
    std::fprintf(stderr, "cannot load the voices\n");
    return 1;
  }
  int cores = get_nprocs();
  std::printf("slt-hts, x real time (seconds of audio per CPU second), %zu prompts of %s\n", prompts.size(), argv[1]);
  std::printf("cores used: 1, then %d (of %d online); AVX2 %s\n\n", cores, cores,
              orvtts::Avx2Available() ? "available" : "not available");
  VocoderAlone(&engine, SentenceLabels(prompts));

  EndToEnd(*hts, prompts);  // loads this thread's hts_engine and the front end
  EndToEnd(*rms, prompts);
  Speed theirs, ours, flite;
  for (int run = 0; run < kRuns; ++run) {
    theirs = Faster(theirs, EndToEndWithHtsEnginesVocoder(&engine, prompts));
    ours = Faster(ours, EndToEnd(*hts, prompts));
    flite = Faster(flite, EndToEnd(*rms, prompts));
  }
  HTS_Engine_clear(&engine);
  std::printf("\nEnd to end, text to 16-bit samples, one core (%.1f s of slt-hts audio, %.1f s of rms):\n",
              ours.audioSeconds, flite.audioSeconds);
  std::printf("  %-34s %8s %10s\n", "", "x real", "CPU s");
  std::printf("  %-34s %8.1f %10.3f\n", "slt-hts with hts_engine's vocoder", theirs.x(), theirs.cpuSeconds);
  std::printf("  %-34s %8.1f %10.3f\n", "slt-hts with ours", ours.x(), ours.cpuSeconds);
  std::printf("  %-34s %8.1f %10.3f\n", "rms (Flite)", flite.x(), flite.cpuSeconds);
  std::printf("  ours over hts_engine's: %.2fx; slt-hts CPU over rms CPU, same prompts: %.2f (goal: at most 1)\n",
              ours.x() / theirs.x(), ours.cpuSeconds / flite.cpuSeconds);

  std::printf("\nEnd to end on %d threads, the prompts shared among them (CPU: the threads' own):\n", cores);
  std::printf("  %-34s %8s %10s %14s\n", "", "x real", "wall s", "x real, wall");
  for (const orvtts::BackendVoice* voice : {hts, rms}) {
    ManySpeed best;
    for (int run = 0; run < kRuns; ++run) {
      ManySpeed measured = EndToEndOnThreads(*voice, prompts, cores);
      if (best.wallSeconds == 0 || measured.perCore.x() > best.perCore.x()) best = measured;
    }
    std::printf("  %-34s %8.1f %10.3f %14.1f\n", (voice == hts ? "slt-hts, per core" : "rms, per core"),
                best.perCore.x(), best.wallSeconds, best.perCore.audioSeconds / best.wallSeconds);
  }
  return 0;
}
