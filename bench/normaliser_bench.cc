// What the English normaliser costs and what it changes.
//
//   normaliser_bench cost PROMPTS...  the normaliser's share of synthesis
//       time: Flite's text analysis of every line with and without the
//       normaliser (and the typographic punctuation), against synthesizing
//       the lines with rms and slt-hts, on one thread; the difference may
//       come out below zero where Flite made more words of the same text
//   normaliser_bench words LINES      for each line, the words Flite read
//       before the normaliser and the words read now, tab-separated
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "text/typographic_punctuation.h"
#include "voices/flite/english_normaliser.h"
#include "voices/flite/flite_undeclared.h"
#include "voices/hts/english_front_end.h"
#include "voices/voice_registry.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The lines of path (of a prompt-line table, the written text before its tab);
// a file that cannot be read ends the benchmark.
std::vector<std::string> Lines(const char* path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "normaliser_bench: cannot read %s\n", path);
    std::exit(1);
  }
  for (std::string line; std::getline(in, line);) {
    size_t tab = line.find('\t');  // the expected words of a prompt line
    if (tab != std::string::npos) line.resize(tab);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Flite's US English analysis voice as Flite sets it up.
cst_voice* AnalysisVoice(bool normalised) {
  cst_voice* voice = new_voice();
  voice->name = normalised ? "normalised" : "flite";
  usenglish_init(voice);
  cst_lexicon* lexicon = cmu_lex_init();
  flite_feat_set(voice->features, "lexicon", lexicon_val(lexicon));
  if (normalised) orvtts::UseEnglishNormaliser(voice, orvtts::EnglishLocale::UnitedStates);
  return voice;
}

const cst_synth_module kToWords[] = {
    {"tokenizer_func", default_tokenization},
    {"textanalysis_func", default_textanalysis},
    {nullptr, nullptr},
};

cst_utterance* Words(const std::string& text, cst_voice* voice) {
  cst_utterance* utterance = new_utterance();
  utt_set_input_text(utterance, text.c_str());
  utt_init(utterance, voice);
  apply_synth_method(utterance, kToWords);
  return utterance;
}

std::string WordsOf(cst_utterance* utterance) {
  std::string words;
  for (cst_item* word = relation_head(utt_relation(utterance, "Word")); word; word = item_next(word)) {
    const char* name = item_feat_string(word, "name");
    if (std::strcmp(name, "_a") == 0) name = "a";  // Flite's letter a
    words += (words.empty() ? "" : " ") + std::string(name);
  }
  return words;
}

double AnalysisSeconds(const std::vector<std::string>& lines, cst_voice* voice, bool plainPunctuation) {
  Clock::time_point start = Clock::now();
  for (const std::string& line : lines) {
    std::string plain;
    bool typographic = plainPunctuation && orvtts::PlainPunctuation(line, &plain);
    delete_utterance(Words(typographic ? plain : line, voice));
  }
  return SecondsSince(start);
}

// Seconds per line, over the first lines only: synthesis is slow, and its
// time per line varies far less than the normaliser's share needs. 0 where
// the voice is missing or a line fails to speak: not measured.
double SynthesisSecondsPerLine(const std::vector<std::string>& lines, const char* voiceName) {
  orvtts::SpeakingVoice voice;
  if (!orvtts::VoiceRegistry::Get().Find(voiceName, "", &voice).ok()) return 0;
  size_t count = std::min<size_t>(lines.size(), 40);
  Clock::time_point start = Clock::now();
  for (size_t i = 0; i < count; ++i) {
    std::vector<int16_t> samples;
    if (!voice.backend->Synthesize(lines[i], &samples).ok()) return 0;
  }
  return count > 0 ? SecondsSince(start) / count : 0;
}

void Cost(const char* path, cst_voice* flite, cst_voice* normalised) {
  std::vector<std::string> lines = Lines(path);
  if (lines.empty()) return;
  // The fastest of several passes counts: the others only add the noise of
  // the rest of the machine.
  constexpr int kPasses = 15;
  double plainSeconds = 1e9, normalisedSeconds = 1e9;
  for (int pass = 0; pass < kPasses; ++pass) {
    plainSeconds = std::min(plainSeconds, AnalysisSeconds(lines, flite, false));
    normalisedSeconds = std::min(normalisedSeconds, AnalysisSeconds(lines, normalised, true));
  }
  double extraPerLine = (normalisedSeconds - plainSeconds) / lines.size();
  const char* name = std::strrchr(path, '/');
  std::printf("%s: %zu lines, 1 thread, per line\n", name != nullptr ? name + 1 : path, lines.size());
  std::printf("  Flite's text analysis alone   %8.1f us\n", plainSeconds / lines.size() * 1e6);
  std::printf("  with the normaliser           %8.1f us  (%+.1f us)\n", normalisedSeconds / lines.size() * 1e6,
              extraPerLine * 1e6);
  for (const char* voice : {"rms", "slt-hts"}) {
    double synthesis = SynthesisSecondsPerLine(lines, voice);
    if (synthesis <= 0) {
      std::printf("  synthesis with %-8s      not measured: the voice could not speak these lines\n", voice);
      continue;
    }
    std::printf("  synthesis with %-8s      %8.1f us  normaliser %+.2f %% of it\n", voice, synthesis * 1e6,
                100 * extraPerLine / synthesis);
  }
}

int Words(const char* path) {
  cst_voice* flite = AnalysisVoice(false);
  for (const std::string& line : Lines(path)) {
    cst_utterance* before = Words(line, flite);
    std::string after;
    std::string plain;
    std::vector<orvtts::Utterance> sentences;
    orvtts::AnalyseEnglish(orvtts::PlainPunctuation(line, &plain) ? plain : line, &sentences);
    for (const orvtts::Utterance& sentence : sentences) {
      std::string words = WordsOf(sentence.get());
      if (!words.empty()) after += (after.empty() ? "" : " ") + words;
    }
    std::printf("%s\t%s\n", WordsOf(before).c_str(), after.c_str());
    delete_utterance(before);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  flite_init();
  if (argc >= 3 && std::strcmp(argv[1], "cost") == 0) {
    std::printf("English normaliser: its cost where text has much to normalise and where it has little\n");
    cst_voice* flite = AnalysisVoice(false);
    cst_voice* normalised = AnalysisVoice(true);
    for (int i = 2; i < argc; ++i) Cost(argv[i], flite, normalised);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "words") == 0) return Words(argv[2]);
  std::fprintf(stderr, "usage: normaliser_bench cost PROMPTS... | words LINES\n");
  return 2;
}
