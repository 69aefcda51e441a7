// How loud every backend voice speaks, and the fixed gain it should carry so
// that its speech averages the target loudness (-23 LUFS integrated, EBU
// R128, measured by libebur128) over the reference sentences without a
// clipped sample; beside it, each voice's speed in seconds of audio per CPU
// second, on one core. eSpeak NG's voices are measured on a second set of
// sentences as well, and their gain to be centres both sets.
//
//   loudness_bench
#include <sys/sysinfo.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "voices/loudness.h"
#include "loudness_meter.h"
#include "voices/voice_registry.h"

namespace {

// Every Flite voice and the HTS voice speak the English sentences; eSpeak NG
// speaks each reference language, English included.
struct MeasuredVoice {
  const char* name;
  const char* language;
};

const MeasuredVoice kVoices[] = {
    {"kal", "en-us"}, {"kal16", "en-us"}, {"rms", "en-us"}, {"slt", "en-us"}, {"awb", "en-us"},
    {"slt-hts", "en-us"}, {"en-us", "en-us"}, {"en", "en-us"}, {"en-gb-scotland", "en-us"},
    {"en-gb-x-gbclan", "en-us"}, {"en-gb-x-rp", "en-us"}, {"en-gb-x-gbcwmd", "en-us"}, {"en-029", "en-us"},
    {"de", "de"}, {"fr-be", "fr"}, {"fr-ch", "fr"}, {"es-419", "es"}, {"fr", "fr"}, {"es", "es"},
    {"it", "it"}, {"nl", "nl"}, {"pl", "pl"}, {"ru", "ru"},
};

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

const std::vector<std::string>* SentencesOf(const std::vector<ReferenceSentences>& set, const char* language) {
  for (const ReferenceSentences& reference : set) {
    if (std::string(reference.language) == language) return &reference.sentences;
  }
  return nullptr;
}

struct Measurement {
  double meanLufs = 0;
  double quietest = 0;
  double loudest = 0;
  int peak = 0;  // largest sample magnitude
  double audioSeconds = 0;
  double cpuSeconds = 0;
};

bool Measure(const orvtts::BackendVoice& voice, const std::vector<std::string>& sentences, Measurement* m) {
  std::vector<int16_t> warmUp;  // loads what the voice loads on first use
  if (!voice.Synthesize(sentences.front(), &warmUp).ok()) return false;
  double sum = 0;
  m->quietest = INFINITY;
  m->loudest = -INFINITY;
  for (const std::string& sentence : sentences) {
    std::vector<int16_t> samples;
    double start = ThreadCpuSeconds();
    orvtts::Status status = voice.Synthesize(sentence, &samples);
    m->cpuSeconds += ThreadCpuSeconds() - start;
    if (!status.ok()) {
      std::fprintf(stderr, "%s: %s", voice.name().c_str(), status.message().c_str());
      return false;
    }
    m->audioSeconds += double(samples.size()) / voice.sampleRate();
    double lufs = IntegratedLoudness(samples, voice.sampleRate());
    sum += lufs;
    m->quietest = std::fmin(m->quietest, lufs);
    m->loudest = std::fmax(m->loudest, lufs);
    for (int16_t s : samples) m->peak = std::max(m->peak, std::abs(int{s}));
  }
  m->meanLufs = sum / sentences.size();
  return true;
}

double Decibels(double ratio) { return 20 * std::log10(ratio); }

}  // namespace

int main() {
  std::printf("Loudness of every voice over the reference sentences (target %.1f LUFS integrated)\n",
              orvtts::kTargetLoudnessLufs);
  std::printf("cores used: 1 (of %d online)\n\n", get_nprocs());
  std::printf("%-14s %-9s %6s %9s %15s %10s %9s %9s %11s %9s %9s\n", "voice", "backend", "rate", "mean LUFS",
              "sentence range", "2nd set", "peak dBFS", "gain now", "gain to be", "clip-free", "audio s/CPU s");
  double espeakGainSum = 0;
  int espeakVoices = 0;
  for (const MeasuredVoice& measured : kVoices) {
    orvtts::SpeakingVoice found;
    const std::vector<std::string>* sentences = SentencesOf(LoudnessReferences(), measured.language);
    if (sentences == nullptr || !orvtts::VoiceRegistry::Get().Find(measured.name, "", &found).ok()) {
      std::fprintf(stderr, "no voice %s\n", measured.name);
      return 1;
    }
    const orvtts::BackendVoice& voice = *found.backend;
    Measurement m;
    if (!Measure(voice, *sentences, &m)) return 1;
    double now = orvtts::LoudnessGain(voice.backend(), voice.name()).decibels();
    double centre = m.meanLufs;
    std::string second = "-";
    const std::vector<std::string>* secondSentences = SentencesOf(LoudnessSecondSet(), measured.language);
    if (voice.backend() == "eSpeak NG" && secondSentences != nullptr) {
      Measurement onSecond;
      if (!Measure(voice, *secondSentences, &onSecond)) return 1;
      centre = (m.meanLufs + onSecond.meanLufs) / 2;
      m.peak = std::max(m.peak, onSecond.peak);
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", onSecond.meanLufs);
      second = text;
    }
    double toBe = now + orvtts::kTargetLoudnessLufs - centre;
    double clipFree = now + Decibels(32767.0 / std::max(m.peak, 1));  // largest gain without clipping
    std::printf("%-14s %-9s %6d %9.2f %7.2f..%6.2f %10s %9.2f %+9.2f %+11.2f %+9.2f %9.1f\n", voice.name().c_str(),
                voice.backend().c_str(), voice.sampleRate(), m.meanLufs, m.quietest, m.loudest, second.c_str(),
                Decibels(m.peak / 32768.0), now, toBe, clipFree, m.audioSeconds / m.cpuSeconds);
    if (voice.backend() == "eSpeak NG") {
      espeakGainSum += toBe;
      ++espeakVoices;
    }
  }
  if (espeakVoices > 0) {
    std::printf("\neSpeak NG, one gain for all its voices (mean over %d languages): %+.2f dB\n", espeakVoices,
                espeakGainSum / espeakVoices);
  }
  return 0;
}
