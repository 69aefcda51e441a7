// The speed of the HTS voice slt-hts, in seconds of audio per CPU second (x
// real time): the vocoder alone (hts_engine 1.10's own against ours on the
// same generated parameters: plain, AVX2, two sentences side by side), then
// end to end (text to 16-bit samples at 32000 Hz: with hts_engine's
// vocoder, and the voice as the engines speak it) against Flite's rms on the
// same prompts; each on one core and on every core. CPU is each thread's
// own, counted from a common start once every thread has loaded its voice.
//
//   hts_vocoder_bench PROMPTS [COUNT]   the first COUNT lines (default 100)
#include <HTS_engine.h>
#include <sys/sysinfo.h>

#include <barrier>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <span>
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

struct Speed {
  double audioSeconds = 0;
  double cpuSeconds = 0;
  double x() const { return cpuSeconds > 0 ? audioSeconds / cpuSeconds : 0; }
};

using Prompts = std::vector<std::string>;
using Start = std::barrier<>;

// One way of speaking a thread's share of the prompts: it prepares untimed
// (loads, generates what it does not time), waits at start, then times what
// it measures.
using Way = std::function<Speed(const Prompts& share, Start& start)>;

struct Measured {
  Speed speed;  // CPU summed over the threads
  double wallSeconds = 0;
};

// way on threads threads at once, the prompts dealt out among them; the
// fastest of kRuns.
Measured OnThreads(const Way& way, const Prompts& prompts, int threads) {
  // No thread without a prompt of its own: each starts from its share's first.
  if (static_cast<size_t>(threads) > prompts.size()) threads = static_cast<int>(prompts.size());
  std::vector<Prompts> shares(threads);
  for (size_t i = 0; i < prompts.size(); ++i) shares[i % threads].push_back(prompts[i]);
  Measured best;
  for (int run = 0; run < kRuns; ++run) {
    std::vector<Speed> speeds(threads);
    Start start(threads + 1);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] { speeds[t] = way(shares[t], start); });
    }
    start.arrive_and_wait();
    auto wallStart = std::chrono::steady_clock::now();
    for (std::thread& worker : workers) worker.join();
    Measured measured;
    measured.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    for (const Speed& speed : speeds) {
      measured.speed.audioSeconds += speed.audioSeconds;
      measured.speed.cpuSeconds += speed.cpuSeconds;
    }
    if (best.speed.cpuSeconds == 0 || measured.speed.x() > best.speed.x()) best = measured;
  }
  return best;
}

// This thread's own hts_engine with the voice loaded.
HTS_Engine* EngineOfThisThread() {
  struct Loaded {
    HTS_Engine engine;
    Loaded() {
      HTS_Engine_initialize(&engine);
      char* voices[] = {const_cast<char*>(orvtts::DefaultHtsVoicePath())};
      if (!HTS_Engine_load(&engine, voices, 1)) {
        std::fprintf(stderr, "cannot load %s\n", voices[0]);
        std::exit(1);
      }
    }
    ~Loaded() { HTS_Engine_clear(&engine); }
  };
  thread_local Loaded loaded;
  return &loaded.engine;
}

// Every sentence's labels.
std::vector<std::vector<std::string>> SentenceLabels(const Prompts& prompts) {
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

bool GenerateParameters(HTS_Engine* engine, std::vector<std::string>& labels) {
  std::vector<char*> lines;
  for (std::string& label : labels) lines.push_back(label.data());
  return HTS_Engine_generate_state_sequence_from_strings(engine, lines.data(), lines.size()) &&
         HTS_Engine_generate_parameter_sequence(engine);
}

// hts_engine's vocoder, each sentence's parameters generated untimed.
Speed HtsEngineVocoder(const Prompts& share, Start& start) {
  HTS_Engine* engine = EngineOfThisThread();
  std::vector<std::vector<std::string>> labels = SentenceLabels(share);
  start.arrive_and_wait();
  Speed speed;
  for (std::vector<std::string>& sentence : labels) {
    if (GenerateParameters(engine, sentence)) {
      double begin = ThreadCpuSeconds();
      HTS_Engine_generate_sample_sequence(engine);
      speed.cpuSeconds += ThreadCpuSeconds() - begin;
      speed.audioSeconds += double(HTS_Engine_get_nsamples(engine)) / HTS_Engine_get_sampling_frequency(engine);
    }
    HTS_Engine_refresh(engine);
  }
  return speed;
}

// Ours on path, the sentences one by one or two by two side by side.
Way OurVocoder(orvtts::VocoderPath path, bool sideBySide) {
  return [=](const Prompts& share, Start& start) {
    HTS_Engine* engine = EngineOfThisThread();
    std::vector<orvtts::HtsVocoderInput> inputs;
    for (std::vector<std::string>& labels : SentenceLabels(share)) {
      if (GenerateParameters(engine, labels)) inputs.push_back(orvtts::GeneratedParameters(*engine));
      HTS_Engine_refresh(engine);
    }
    start.arrive_and_wait();
    Speed speed;
    std::vector<double> first, second;
    double begin = ThreadCpuSeconds();
    for (size_t i = 0; i < inputs.size(); i += sideBySide ? 2 : 1) {
      if (sideBySide && i + 1 < inputs.size()) {
        orvtts::HtsVocodeTwo(inputs[i], inputs[i + 1], path, &first, &second);
        speed.audioSeconds += double(first.size() + second.size()) / inputs[i].sampleRate;
      } else {
        orvtts::HtsVocode(inputs[i], path, &first);
        speed.audioSeconds += double(first.size()) / inputs[i].sampleRate;
      }
    }
    speed.cpuSeconds = ThreadCpuSeconds() - begin;
    return speed;
  };
}

// Text to 16-bit samples through hts_engine's whole synthesis, as the HTS
// voice spoke before it had a vocoder of its own.
Speed EndToEndWithHtsEnginesVocoder(const Prompts& share, Start& start) {
  HTS_Engine* engine = EngineOfThisThread();
  SentenceLabels({share.front()});  // the front end's first use
  start.arrive_and_wait();
  Speed speed;
  double begin = ThreadCpuSeconds();
  for (const std::string& prompt : share) {
    std::vector<int16_t> samples;
    for (std::vector<std::string>& labels : SentenceLabels({prompt})) {
      std::vector<char*> lines;
      for (std::string& label : labels) lines.push_back(label.data());
      if (HTS_Engine_synthesize_from_strings(engine, lines.data(), lines.size())) {
        const size_t count = HTS_Engine_get_nsamples(engine);
        samples.reserve(samples.size() + count);
        for (size_t i = 0; i < count; ++i) {
          double value = std::round(HTS_Engine_get_generated_speech(engine, i));
          samples.push_back(static_cast<int16_t>(value > 32767 ? 32767 : value < -32768 ? -32768 : value));
        }
      }
      HTS_Engine_refresh(engine);
    }
    speed.audioSeconds += samples.size() / double(HTS_Engine_get_sampling_frequency(engine));
  }
  speed.cpuSeconds = ThreadCpuSeconds() - begin;
  return speed;
}

// A backend voice as the engines speak with it.
Way EndToEnd(const char* voiceName) {
  return [=](const Prompts& share, Start& start) {
    orvtts::SpeakingVoice found;
    if (!orvtts::VoiceRegistry::Get().Find(voiceName, "", &found).ok()) {
      std::fprintf(stderr, "no voice %s\n", voiceName);
      std::exit(1);
    }
    const orvtts::BackendVoice& voice = *found.backend;
    std::vector<int16_t> samples;
    voice.Synthesize(share.front(), &samples);  // loads what the voice loads on first use
    start.arrive_and_wait();
    Speed speed;
    double begin = ThreadCpuSeconds();
    for (const std::string& prompt : share) {
      samples.clear();
      if (voice.Synthesize(prompt, &samples).ok()) speed.audioSeconds += double(samples.size()) / voice.sampleRate();
    }
    speed.cpuSeconds = ThreadCpuSeconds() - begin;
    return speed;
  };
}

// The prompts joined two to a message.
Prompts TwoToAMessage(const Prompts& prompts) {
  Prompts joined;
  for (size_t i = 0; i < prompts.size(); i += 2) {
    joined.push_back(i + 1 < prompts.size() ? prompts[i] + " " + prompts[i + 1] : prompts[i]);
  }
  return joined;
}

struct Row {
  const char* name;
  Way way;
  bool twoToAMessage;
};

// Every row on one core and on cores, x real time per core and the ratio
// to the first row; returns the rows on one core.
std::vector<Measured> PrintTable(const char* title, std::span<const Row> rows, const Prompts& prompts, int cores) {
  std::printf("%s\n", title);
  std::printf("  %-46s %9s %9s %9s %9s %11s\n", "x real time", "1 core", "ratio", "per core", "ratio", "all, wall");
  double first[2] = {0, 0};
  std::vector<Measured> oneCore;
  for (size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    const Prompts& spoken = row.twoToAMessage ? TwoToAMessage(prompts) : prompts;
    Measured one = OnThreads(row.way, spoken, 1);
    Measured all = OnThreads(row.way, spoken, cores);
    if (r == 0) {
      first[0] = one.speed.x();
      first[1] = all.speed.x();
    }
    std::printf("  %-46s %9.1f %8.2fx %9.1f %8.2fx %10.1fx\n", row.name, one.speed.x(), one.speed.x() / first[0],
                all.speed.x(), all.speed.x() / first[1], all.speed.audioSeconds / all.wallSeconds);
    oneCore.push_back(one);
  }
  return oneCore;
}

}  // namespace

int main(int argc, char* argv[]) {
  Prompts prompts;
  if (argc < 2 || argc > 3 || !ReadPrompts(argv[1], argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 100, &prompts)) {
    std::fprintf(stderr, "usage: %s PROMPTS [COUNT]\n", argv[0]);
    return 2;
  }
  int cores = get_nprocs();
  std::printf("slt-hts, x real time (seconds of audio per CPU second), %zu prompts of %s\n", prompts.size(), argv[1]);
  std::printf("cores used: 1, then %d (of %d online); AVX2 %s; fastest of %d runs\n\n", cores, cores,
              orvtts::Avx2Available() ? "available" : "not available", kRuns);
  using orvtts::VocoderPath;
  const Row vocoders[] = {
      {"hts_engine 1.10", HtsEngineVocoder, false},
      {"ours, plain", OurVocoder(VocoderPath::kPlain, false), false},
      {"ours, AVX2", OurVocoder(VocoderPath::kAvx2, false), false},
      {"ours, plain, two sentences side by side", OurVocoder(VocoderPath::kPlain, true), false},
      {"ours, AVX2, two sentences side by side", OurVocoder(VocoderPath::kAvx2, true), false},
  };
  PrintTable("Vocoder alone, on the same generated parameters:", vocoders, prompts, cores);
  const Row endToEnd[] = {
      {"slt-hts with hts_engine's vocoder", EndToEndWithHtsEnginesVocoder, false},
      {"slt-hts (ours)", EndToEnd("slt-hts"), false},
      {"slt-hts, two prompts a message (side by side)", EndToEnd("slt-hts"), true},
      {"rms (Flite)", EndToEnd("rms"), false},
  };
  std::printf("\n");
  std::vector<Measured> measured = PrintTable("End to end, text to 16-bit samples:", endToEnd, prompts, cores);
  std::printf("  CPU of slt-hts over rms on the same prompts, one core: %.2f (goal: at most 1)\n",
              measured[1].speed.cpuSeconds / measured[3].speed.cpuSeconds);
  return 0;
}
