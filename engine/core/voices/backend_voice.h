// BackendVoice: one voice of a synthesis backend, loaded once and kept for the
// life of the process. It turns UTF-8 text into 16-bit mono samples at its
// native rate and at the loudness that every voice shares; nothing else.
#ifndef ORVTTS_CORE_VOICES_BACKEND_VOICE_H
#define ORVTTS_CORE_VOICES_BACKEND_VOICE_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "voices/loudness.h"
#include "voices/span_gain.h"
#include "status.h"
#include "text/styled_run.h"
#include "text/word_rewrite.h"

namespace orvtts {

class BackendVoice {
 public:
  // languages: lower-case codes such as "en-us", the mother tongue first.
  BackendVoice(std::string name, std::string backend, std::vector<std::string> languages)
      : name_(std::move(name)),
        backend_(std::move(backend)),
        languages_(std::move(languages)),
        gain_(LoudnessGain(backend_, name_)) {}
  virtual ~BackendVoice() = default;
  BackendVoice(const BackendVoice&) = delete;
  BackendVoice& operator=(const BackendVoice&) = delete;

  const std::string& name() const { return name_; }        // "rms", "de"
  const std::string& backend() const { return backend_; }  // "Flite", "eSpeak NG"
  const std::vector<std::string>& languages() const { return languages_; }
  bool Speaks(const std::string& language) const {
    for (const std::string& own : languages_) {
      if (own == language) return true;
    }
    return false;
  }

  virtual int sampleRate() const = 0;
  // Whether several threads may call Synthesize at once. A backend with
  // process-wide state (eSpeak NG) speaks in the engine caller's thread only.
  virtual bool SpeaksInAnyThread() const { return false; }
  // Reads, in the calling thread, what the voice needs before its first text,
  // so that a voice that cannot speak fails when it is chosen.
  virtual Status Prepare() const { return Status::Ok(); }
  // Address space that what Prepare loads takes in each thread, at most
  // (a backend engine of the thread's own).
  virtual size_t PreparedThreadBytes() const { return 0; }
  // The user's lexicon as this voice says it (user_lexicon.h); set once,
  // before the voice first speaks. phonemeInput: some entries are said as
  // the backend's phoneme input.
  // Voices that say the same entries alike share one rewrite.
  void UseLexicon(std::shared_ptr<const WordRewrite> lexicon, bool phonemeInput) {
    lexicon_ = std::move(lexicon);
    lexiconPhonemeInput_ = phonemeInput;
  }
  // text as the user's lexicon has the voice say it (itself without one):
  // before it is cut into what the voice speaks at once, so that a long
  // respelling is cut too.
  std::string Respelled(const std::string& text) const {
    return lexicon_ == nullptr ? text : lexicon_->Apply(text);
  }
  // Appends the samples of text (Respelled already) to *samples, at the
  // shared loudness. The text holds no control characters but line ends and
  // tabs.
  Status Synthesize(const std::string& text, std::vector<int16_t>* samples) const {
    size_t start = samples->size();
    Status status = SynthesizeAtNativeLevel(text, samples);
    gain_.Apply(samples->data() + start, samples->size() - start);
    return status;
  }
  // Appends the samples of the runs said as ONE utterance (a run does not
  // change how its neighbours' words are read), at the shared loudness; the
  // lexicon respells the Text runs. Runs all Text with the default Prosody
  // give exactly Synthesize(Respelled(their concatenation)).
  Status SynthesizeRuns(const std::vector<StyledRun>& runs, std::vector<int16_t>* samples) const {
    bool plain = true;
    for (const StyledRun& run : runs) plain = plain && run.kind == RunKind::Text && run.prosody == Prosody{};
    if (plain) {
      std::string text;
      for (const StyledRun& run : runs) text += run.text;
      return Synthesize(Respelled(text), samples);
    }
    size_t start = samples->size();
    std::vector<GainSpan> volumes;
    Status status = SynthesizeRunsAtNativeLevel(runs, samples, &volumes);
    bool louder = false;
    for (const GainSpan& volume : volumes) louder = louder || volume.db != 0.0;
    if (!louder) {
      gain_.Apply(samples->data() + start, samples->size() - start);
      return status;
    }
    // The runs' volumes and the shared loudness in one gain, held once at
    // the 16-bit range.
    for (GainSpan& volume : volumes) volume.db += gain_.decibels();
    volumes.back().end = std::numeric_limits<size_t>::max();
    ApplySpanGains(volumes, sampleRate(), samples->data() + start, samples->size() - start);
    return status;
  }

 protected:
  bool lexiconPhonemeInput() const { return lexiconPhonemeInput_; }
  // The backend's own samples, at the level it speaks at.
  virtual Status SynthesizeAtNativeLevel(const std::string& text, std::vector<int16_t>* samples) const = 0;
  // The backend's own samples for runs that are not all plain, and where
  // the runs' volumes lie in them (*volumes, spans from the first sample
  // appended), which SynthesizeRuns applies with the shared loudness. A
  // backend that says no styles says the runs' text plainly.
  virtual Status SynthesizeRunsAtNativeLevel(const std::vector<StyledRun>& runs, std::vector<int16_t>* samples,
                                             std::vector<GainSpan>* /*volumes*/) const {
    std::string text;
    for (const StyledRun& run : runs) text += run.text;
    return SynthesizeAtNativeLevel(Respelled(text), samples);
  }

 private:
  std::string name_;
  std::string backend_;
  std::vector<std::string> languages_;
  LoudnessGain gain_;
  std::shared_ptr<const WordRewrite> lexicon_;  // null: no lexicon
  bool lexiconPhonemeInput_ = false;
};

}  // namespace orvtts

#endif
