// What saying a line in a style costs each voice family: the first prompts
// of PROMPTS said plainly and as one styled run (slower, higher, softer), on
// one thread, as seconds of synthesis per second of sound, and their ratio.
//
//   styled_runs_bench PROMPTS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "voices/voice_registry.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Measure {
  double seconds = 0;  // of synthesis
  double sound = 0;    // seconds of sound made
};

// The fastest of five passes: the others only add the noise of the rest of
// the machine. False where a line fails to speak.
bool Said(const orvtts::BackendVoice& voice, const std::vector<std::string>& lines, const orvtts::Prosody* style,
          Measure* measure) {
  measure->seconds = 1e9;
  for (int pass = 0; pass < 5; ++pass) {
    size_t samples = 0;
    Clock::time_point start = Clock::now();
    for (const std::string& line : lines) {
      std::vector<int16_t> said;
      orvtts::Status status = style == nullptr ? voice.Synthesize(line, &said)
                                               : voice.SynthesizeRuns({{line, *style, orvtts::RunKind::Text}}, &said);
      if (!status.ok()) return false;
      samples += said.size();
    }
    measure->seconds = std::min(measure->seconds, std::chrono::duration<double>(Clock::now() - start).count());
    measure->sound = static_cast<double>(samples) / voice.sampleRate();
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: styled_runs_bench PROMPTS\n");
    return 2;
  }
  std::vector<std::string> lines;
  std::ifstream in(argv[1]);
  for (std::string line; lines.size() < 40 && std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  if (lines.empty()) {
    std::fprintf(stderr, "styled_runs_bench: no prompts in %s\n", argv[1]);
    return 1;
  }
  const orvtts::Prosody style{0.8, 1.2, -3.0};
  std::printf("Styled runs (rate 0.8, pitch 1.2, -3 dB) against plain text, %zu prompts, 1 core:\n", lines.size());
  std::printf("%-8s %14s %14s %8s\n", "voice", "plain s/s", "styled s/s", "ratio");
  for (const char* name : {"kal", "kal16", "rms", "slt", "awb", "slt-hts", "en-us", "de"}) {
    orvtts::SpeakingVoice voice;
    // A pass of each first, so that neither pays for the voice's first use.
    Measure plain, styled;
    if (!orvtts::VoiceRegistry::Get().Find(name, "", &voice).ok() || !Said(*voice.backend, lines, nullptr, &plain) ||
        !Said(*voice.backend, lines, &style, &styled) || !Said(*voice.backend, lines, nullptr, &plain) ||
        !Said(*voice.backend, lines, &style, &styled)) {
      std::printf("%-8s not measured\n", name);
      continue;
    }
    const double plainCost = plain.seconds / plain.sound, styledCost = styled.seconds / styled.sound;
    std::printf("%-8s %14.4f %14.4f %8.2f\n", name, plainCost, styledCost, styledCost / plainCost);
  }
  return 0;
}
