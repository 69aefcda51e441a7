// Speed of libOrvTTS7.so: seconds of audio per CPU second for Narvo (Flite rms)
// and the Flite voice kal16 at 8000 Hz Mu-law and 16000 Hz linear, and its
// cost over Flite alone. Serevino's HTS voice has no Flite voice to compare
// with; loudness_bench gives its speed.
#include <cstdint>
#include <cstdio>
#include <string>

#include "OrvTTS7.h"
#include "bench_support.h"

namespace {

struct Run {
  const char* persona;
  const char* fliteVoice;
  int32_t rate;
  int32_t coding;
  const char* format;
};

const Run kRuns[] = {
    {"Narvo", "rms", 8000, TTS7_CODING_MULAW, "8000 Hz Mu-law"},
    {"Narvo", "rms", 16000, TTS7_CODING_LINEAR, "16000 Hz linear"},
    {"kal16", "kal16", 8000, TTS7_CODING_MULAW, "8000 Hz Mu-law"},
    {"kal16", "kal16", 16000, TTS7_CODING_LINEAR, "16000 Hz linear"},
};

bool Failed(TTS7Status status) {
  if (status == 0) return false;
  std::fprintf(stderr, "%s", ttsGetErrorMessage(status));
  return true;
}

// Returns false, with the engine's message printed, when a call fails.
bool Measure(const Run& run, const BenchDir& dir, Figures* figures) {
  TTS7Reader reader = nullptr;
  std::string names = dir.File("msg???.wav");
  if (Failed(ttsNewReader(&reader, 0)) || Failed(ttsLoadPersona(reader, run.persona, nullptr, 0)) ||
      Failed(ttsSetAudio(reader, TTS7_AUDIO_FILE, names.c_str(), run.rate, run.coding, 1, nullptr))) {
    return false;
  }
  double start = CpuSeconds();
  for (const std::string& message : BenchMessages()) {
    if (Failed(ttsRead(reader, message.c_str(), 0, 0, 0))) return false;
  }
  figures->cpuSeconds = CpuSeconds() - start;
  char name[32];
  for (size_t i = 1; i <= BenchMessages().size(); ++i) {
    std::snprintf(name, sizeof name, "msg%03zu.wav", i);
    figures->audioSeconds += SoundSeconds(dir.File(name));
  }
  ttsDeleteSession(nullptr);
  return true;
}

}  // namespace

int main() {
  char version[TTS7_VERSION_BUFFER_SIZE] = "";
  ttsGetVersionInfo(version);
  return BenchEveryRun(version, kRuns, Measure);
}
