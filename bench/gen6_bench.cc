// Speed of OrvTTS6.so: seconds of audio per CPU second for Narvo (Flite rms)
// and the Flite voice kal16 at 8000 Hz Mu-law and 16000 Hz linear, and its
// cost over Flite alone. Serevino's HTS voice has no Flite voice to compare
// with; loudness_bench gives its speed.
#include <cstdint>
#include <cstdio>
#include <string>

#include "OrvTTS6.h"
#include "bench_support.h"

namespace {

struct Run {
  const char* persona;
  const char* fliteVoice;
  uint32_t rate;
  const char* coding;
  const char* format;
};

const Run kRuns[] = {
    {"Narvo", "rms", 8000, "u", "8000 Hz Mu-law"},
    {"Narvo", "rms", 16000, "l", "16000 Hz linear"},
    {"kal16", "kal16", 8000, "u", "8000 Hz Mu-law"},
    {"kal16", "kal16", 16000, "l", "16000 Hz linear"},
};

// Returns false, with the engine's message printed, when a call fails.
bool Measure(const Run& run, const BenchDir& dir, Figures* figures) {
  TTS6Instance instance = nullptr;
  TTS6Voice voice = nullptr;
  if (ttsNewInstance(&instance, nullptr, nullptr) != 0 ||
      ttsNewVoice(&voice, instance, run.persona, run.rate, run.coding) != 0) {
    std::fprintf(stderr, "%s", ttsGetError(instance));
    return false;
  }
  double start = CpuSeconds();
  int number = 0;
  for (const std::string& message : BenchMessages()) {
    std::string file = dir.File("msg" + std::to_string(number++) + ".wav");
    if (ttsSetAudio(instance, TTS6_AUDIO_FILE, file.c_str(), run.coding, 0) != 0 ||
        ttsRead(instance, message.c_str(), TTS6_INPUT_TEXT, TTS6_READ_PLAIN, 0, TTS6_READ_SYNC) != 0 ||
        ttsSetAudio(instance, nullptr, nullptr, nullptr, 0) != 0) {
      std::fprintf(stderr, "%s", ttsGetError(instance));
      return false;
    }
  }
  figures->cpuSeconds = CpuSeconds() - start;
  for (int i = 0; i < number; ++i) figures->audioSeconds += SoundSeconds(dir.File("msg" + std::to_string(i) + ".wav"));
  ttsDeleteSession(nullptr);
  return true;
}

}  // namespace

int main() {
  char version[TTS6_VERSION_BUFFER_SIZE] = "";
  ttsGetVersionInfo(version);
  return BenchEveryRun(version, kRuns, Measure);
}
