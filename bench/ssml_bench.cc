// What reading SSML costs: for typical prompts written in SSML (a break, a
// prosody span, a say-as span around the words of bench/prompts500.txt),
// the time to detect and read the markup into pieces, against the time to
// synthesize those pieces with rms and kal16, on one thread.
//
//   ssml_bench PROMPTS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "synthesis/message_pieces.h"
#include "synthesis/ssml_pieces.h"
#include "voices/voice_registry.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Each prompt as a prompt writer marks it up: a pause after its first words,
// its end said a little slower, a number spelled as digits.
std::vector<std::string> SsmlPrompts(const char* path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "ssml_bench: cannot read %s\n", path);
    std::exit(1);
  }
  std::vector<std::string> prompts;
  int number = 0;
  for (std::string line; std::getline(in, line) && prompts.size() < 100;) {
    if (line.empty()) continue;
    std::string escaped;
    for (char c : line) escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : std::string(1, c);
    const size_t blank = escaped.find(' ', escaped.size() / 2);
    const std::string first = escaped.substr(0, blank), rest = blank == std::string::npos ? "" : escaped.substr(blank);
    prompts.push_back("<speak><s>" + first + "<break time=\"300ms\"/><prosody rate=\"90%\">" + rest +
                      "</prosody> Code <say-as interpret-as=\"digits\">" + std::to_string(100 + number++) +
                      "</say-as>.</s></speak>");
  }
  return prompts;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ssml_bench PROMPTS\n");
    return 2;
  }
  const std::vector<std::string> prompts = SsmlPrompts(argv[1]);
  std::printf("SSML reading cost: %zu prompts, one thread (1 core)\n", prompts.size());
  std::printf("%-8s %14s %16s %10s\n", "voice", "reading us/msg", "synthesis us/msg", "share");
  for (const char* name : {"rms", "kal16"}) {
    orvtts::SpeakingVoice found;
    orvtts::Status status = orvtts::VoiceRegistry::Get().Find(name, "", &found);
    if (!status.ok()) {
      std::printf("%-8s not measured: %s", name, status.message().c_str());
      continue;
    }
    const orvtts::BackendVoice& voice = *found.backend;
    // Reading alone, many times over: it is short.
    constexpr int kReadingRounds = 20;
    std::vector<orvtts::MessagePiece> pieces;
    const Clock::time_point readingStart = Clock::now();
    for (int round = 0; round < kReadingRounds; ++round) {
      for (const std::string& prompt : prompts) {
        if (!orvtts::ReadMessagePieces(voice, prompt, orvtts::ReadStyle::Flowing, &pieces).ok()) return 1;
      }
    }
    const double reading = SecondsSince(readingStart) / (kReadingRounds * prompts.size());
    double synthesis = 0;
    std::vector<int16_t> samples;
    for (const std::string& prompt : prompts) {
      orvtts::ReadMessagePieces(voice, prompt, orvtts::ReadStyle::Flowing, &pieces);
      const Clock::time_point start = Clock::now();
      for (const orvtts::MessagePiece& piece : pieces) {
        if (!orvtts::RenderPiece(voice, piece, &samples).ok()) return 1;
      }
      synthesis += SecondsSince(start);
    }
    synthesis /= prompts.size();
    std::printf("%-8s %14.1f %16.0f %9.2f%%\n", name, reading * 1e6, synthesis * 1e6, 100 * reading / synthesis);
  }
  std::printf("(goal: reading under 1%% of synthesis)\n");
  return 0;
}
