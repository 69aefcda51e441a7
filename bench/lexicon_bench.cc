// What the size of the user's lexicon costs: the time a word takes to be
// respelled, and Flite's analysis of a line that holds an entry's word, with
// a lexicon of 10 entries against one of the most entries a lexicon may hold
// (all of them aliases starting with "w" and phones for words starting with
// "q", so that every word of the line meets many entries that begin alike),
// and the memory the largest lexicon takes. One thread.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "voices/hts/english_front_end.h"
#include "voices/user_lexicon.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// An English voice that says nothing: only its lexicon matters here.
class SilentVoice : public orvtts::BackendVoice {
 public:
  SilentVoice() : BackendVoice("rms", "Flite", {"en-us", "en"}) {}
  int sampleRate() const override { return 16000; }

 protected:
  orvtts::Status SynthesizeAtNativeLevel(const std::string&, std::vector<int16_t>*) const override {
    return orvtts::Status::Ok();
  }
};

std::string Letters(size_t n) {
  std::string letters;
  do {
    letters += static_cast<char>('a' + n % 26);
    n /= 26;
  } while (n > 0);
  return letters;
}

// Half aliases for "w..." words, half phones for "q..." words.
std::string PlainLexicon(size_t entries) {
  std::string text;
  for (size_t i = 0; i < entries; ++i) {
    text += i % 2 == 0 ? "w" + Letters(i) + " = double you\n" : "q" + Letters(i) + " = /ˈkjuː/\n";
  }
  return text;
}

struct Figures {
  double loadSeconds;
  double rewriteMicroseconds;   // a word of the line of "w" words
  double analysisMicroseconds;  // a word of an English sentence with an entry
};

Figures Measure(size_t entries) {
  Figures figures{};
  Clock::time_point start = Clock::now();
  std::vector<orvtts::LexiconEntry> read;
  std::vector<orvtts::PreparedEntry> prepared;
  if (!orvtts::ParsePlainLexicon(PlainLexicon(entries), "bench.txt", &read).ok() ||
      !orvtts::PrepareLexicon(std::move(read), &prepared).ok()) {
    std::fprintf(stderr, "lexicon_bench: the lexicon of %zu entries was refused\n", entries);
    std::exit(1);
  }
  orvtts::AddToFliteLexicon(prepared);
  const orvtts::WordRewrite words = orvtts::LexiconWords(prepared);
  SilentVoice voice;
  const orvtts::WordRewrite rewrite = orvtts::LexiconRewriteFor(prepared, words, voice);
  figures.loadSeconds = SecondsSince(start);

  // The longest line a program reads: 511 words of "w".
  std::string line = "w";
  for (int i = 1; i < 511; ++i) line += " w";
  constexpr int kRewrites = 200;
  start = Clock::now();
  size_t said = 0;
  for (int i = 0; i < kRewrites; ++i) said += rewrite.Apply(line).size();
  figures.rewriteMicroseconds = SecondsSince(start) * 1e6 / (kRewrites * 511.0);
  if (said == 0) std::exit(1);

  const std::string sentence = rewrite.Apply("Please ask wb about the quarterly figures before noon.");
  constexpr int kAnalyses = 200;
  start = Clock::now();
  for (int i = 0; i < kAnalyses; ++i) {
    std::vector<orvtts::Utterance> sentences;
    if (!orvtts::AnalyseEnglish(sentence, &sentences).ok()) std::exit(1);
  }
  figures.analysisMicroseconds = SecondsSince(start) * 1e6 / (kAnalyses * 9.0);
  return figures;
}

}  // namespace

int main() {
  std::printf("lexicon size, one core: a word respelled, and Flite's analysis of a sentence with an entry\n");
  const long startKilobytes = PeakKilobytes();
  const Figures small = Measure(10);
  const long smallKilobytes = PeakKilobytes();
  const Figures large = Measure(orvtts::kMaxLexiconEntries);
  const long largeKilobytes = PeakKilobytes();
  std::printf("%-16s %10s %14s %16s\n", "entries", "load s", "respell us/w", "analysis us/w");
  std::printf("%-16d %10.3f %14.3f %16.1f\n", 10, small.loadSeconds, small.rewriteMicroseconds, small.analysisMicroseconds);
  std::printf("%-16zu %10.3f %14.3f %16.1f\n", orvtts::kMaxLexiconEntries, large.loadSeconds, large.rewriteMicroseconds,
              large.analysisMicroseconds);
  std::printf("ratio largest / 10 entries: respelling %.2f, analysis %.2f\n",
              large.rewriteMicroseconds / small.rewriteMicroseconds,
              large.analysisMicroseconds / small.analysisMicroseconds);
  std::printf("peak memory: %.1f MiB before, %.1f MiB with 10 entries, %.1f MiB with %zu\n", startKilobytes / 1024.0,
              smallKilobytes / 1024.0, largeKilobytes / 1024.0, orvtts::kMaxLexiconEntries);
  return 0;
}
