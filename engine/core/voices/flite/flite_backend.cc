#include "voices/flite/flite_backend.h"

extern "C" {
#include <flite/flite_version.h>
}

#include "voices/fixed_random_sequence.h"
#include "voices/flite/english_normaliser.h"
#include "voices/flite/flite_cg_pitch.h"
#include "voices/flite/flite_error_interposition.h"
#include "voices/flite/flite_styled_text.h"
#include "voices/flite/flite_undeclared.h"
#include "voices/flite/punctuation_runs.h"
#include "voices/span_gain.h"
#include "voices/stderr_capture.h"

namespace orvtts {
namespace {

// Flite's synthesis of a styled text: its tokens, marked with their runs'
// ways, then the rest of Flite's text method; on an internal error of Flite,
// an utterance without a wave or none at all.
// pitch: whether a run asks for one.
FliteSpoken SynthesizeStyledGuarded(const FliteStyledText& styled, cst_voice* voice, bool pitch,
                                    const FliteCgPitch* cgPitch) {
  struct Call {
    const FliteStyledText* styled;
    cst_voice* voice;
    bool pitch;
    const FliteCgPitch* cgPitch;
    FliteSpoken spoken;
  } call{&styled, voice, pitch, cgPitch, {}};
  CallFliteGuarded(
      [](void* context) {
        static const cst_synth_module kTokenizer = {"tokenizer_func", default_tokenization};
        Call* c = static_cast<Call*>(context);
        cst_utterance* utterance = new_utterance();
        c->spoken.utterance = utterance;
        utt_set_input_text(utterance, c->styled->text.c_str());
        utt_init(utterance, c->voice);
        apply_synth_module(utterance, &kTokenizer);
        MarkStyledTokens(utterance, *c->styled);
        if (c->pitch) {
          MovePitchTargets(utterance);
          if (c->cgPitch != nullptr) c->cgPitch->Hook(utterance);
        }
        if (utt_synth_tokens(utterance) != nullptr) c->spoken.wave = utt_wave(utterance);
      },
      &call);
  return call.spoken;
}

// The runs' volumes over the utterance's segments.
std::vector<GainSpan> SegmentVolumes(cst_utterance* utterance, const FliteStyledText& styled, int sampleRate) {
  std::vector<GainSpan> spans;
  const std::vector<Prosody> prosodies = SegmentProsodies(utterance, styled);
  size_t i = 0;
  for (cst_item* segment = relation_head(utt_relation(utterance, "Segment")); segment != nullptr;
       segment = item_next(segment), ++i) {
    const double db = prosodies[i].volumeDb;
    size_t end = static_cast<size_t>(item_feat_float(segment, "end") * sampleRate + 0.5);
    if (!spans.empty() && spans.back().db == db) {
      spans.back().end = end;
    } else {
      spans.push_back({end, db});
    }
  }
  return spans;
}

class FliteVoice : public BackendVoice {
 public:
  FliteVoice(cst_voice* voice, int sampleRate)
      : BackendVoice(voice->name, "Flite", {"en-us", "en"}),
        voice_(voice),
        sampleRate_(sampleRate),
        cgPitch_(FliteCgPitch::For(voice)) {}

  int sampleRate() const override { return sampleRate_; }
  // Voices are shared read-only; the random numbers, messages and error
  // jumps that are not are each thread's own (flite_threads).
  bool SpeaksInAnyThread() const override { return FliteThreadsBound() && RandomSequencePerThread(); }

 protected:
  Status SynthesizeAtNativeLevel(const std::string& text, std::vector<int16_t>* samples) const override {
    FliteMessages flitesOwnMessages;
    FixedRandomSequence sameNoiseEveryTime;
    std::string bounded;
    return Take(SynthesizeGuarded(FliteTokenizable(text, Punctuation(), &bounded), voice_), flitesOwnMessages,
                samples);
  }

  // Each token says its run's way: Flite's duration and F0 models stretch
  // and move it (the clustergen voices' F0 through their hook), and its
  // volume lies over its segments' samples.
  Status SynthesizeRunsAtNativeLevel(const std::vector<StyledRun>& runs, std::vector<int16_t>* samples,
                                     std::vector<GainSpan>* volumes) const override {
    FliteStyledText styled;
    Status status = MakeFliteStyledText(
        runs,
        [this](const std::string& text) {
          std::string bounded;
          return std::string(FliteTokenizable(Respelled(text), Punctuation(), &bounded));
        },
        &styled);
    if (!status.ok()) return status;
    bool pitch = false;
    for (const FliteStyledText::Run& run : styled.runs) pitch = pitch || run.prosody.pitch != 1.0;
    FliteMessages flitesOwnMessages;
    FixedRandomSequence sameNoiseEveryTime;
    FliteSpoken spoken = SynthesizeStyledGuarded(styled, voice_, pitch, cgPitch_.get());
    if (spoken.wave != nullptr) *volumes = SegmentVolumes(spoken.utterance, styled, sampleRate_);
    return Take(spoken, flitesOwnMessages, samples);
  }

 private:
  // The closing punctuation of the voice's tokenizer, whose runs are bounded.
  const char* Punctuation() const {
    return get_param_string(voice_->features, "text_postpunctuation", cst_ts_default_postpunctuationsymbols);
  }

  // Appends the spoken wave's samples and frees the utterance.
  Status Take(FliteSpoken spoken, const FliteMessages& flitesOwnMessages, std::vector<int16_t>* samples) const {
    const cst_wave* wave = spoken.wave;
    if (wave == nullptr) {
      if (spoken.utterance != nullptr) delete_utterance(spoken.utterance);
      std::string reason = flitesOwnMessages.Text();
      return Status::Fail(flitesOwnMessages.FailureCode(), "Flite voice \"" + name() + "\" failed to speak" +
                                    (reason.empty() ? "" : ": " + reason));
    }
    // A wave at another rate than the voice announced would play at the wrong
    // pitch; no Flite voice does that, but the check costs nothing.
    Status status;
    if (wave->sample_rate != sampleRate_ || wave->num_channels != 1) {
      status = Status::Fail(ErrorCode::Synthesis,
                            "Flite voice \"" + name() + "\" produced an unexpected format");
    } else if (wave->num_samples > 0) {
      samples->insert(samples->end(), wave->samples, wave->samples + wave->num_samples);
    }
    delete_utterance(spoken.utterance);
    return status;
  }

  cst_voice* voice_;
  int sampleRate_;
  std::unique_ptr<FliteCgPitch> cgPitch_;  // null but for the clustergen voices
};

struct FliteVoiceEntry {
  cst_voice* (*registerVoice)(const char*);
  int sampleRate;
};

const FliteVoiceEntry kFliteVoices[] = {
    {register_cmu_us_kal, 8000},   {register_cmu_us_kal16, 16000}, {register_cmu_us_rms, 16000},
    {register_cmu_us_slt, 16000}, {register_cmu_us_awb, 16000},
};

}  // namespace

std::vector<std::unique_ptr<BackendVoice>> LoadFliteVoices() {
  StderrCapture silence;
  flite_init();
  std::vector<std::unique_ptr<BackendVoice>> voices;
  for (const FliteVoiceEntry& entry : kFliteVoices) {
    cst_voice* voice = entry.registerVoice(nullptr);
    if (voice == nullptr) continue;
    // American voices, reading as American callers expect.
    UseEnglishNormaliser(voice, EnglishLocale::UnitedStates);
    voices.push_back(std::make_unique<FliteVoice>(voice, entry.sampleRate));
  }
  RouteFliteErrors();
  return voices;
}

std::string FliteVersion() { return std::string("Flite ") + FLITE_PROJECT_VERSION; }

}  // namespace orvtts
