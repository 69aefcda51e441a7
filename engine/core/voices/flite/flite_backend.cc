#include "voices/flite/flite_backend.h"

extern "C" {
#include <flite/flite_version.h>
}

#include "voices/fixed_random_sequence.h"
#include "voices/flite/english_normaliser.h"
#include "voices/flite/flite_error_interposition.h"
#include "voices/flite/flite_undeclared.h"
#include "voices/flite/punctuation_runs.h"
#include "voices/stderr_capture.h"

namespace orvtts {
namespace {

class FliteVoice : public BackendVoice {
 public:
  FliteVoice(cst_voice* voice, int sampleRate)
      : BackendVoice(voice->name, "Flite", {"en-us", "en"}), voice_(voice), sampleRate_(sampleRate) {}

  int sampleRate() const override { return sampleRate_; }
  // Voices are shared read-only; the random numbers, messages and error
  // jumps that are not are each thread's own (flite_threads).
  bool SpeaksInAnyThread() const override { return FliteThreadsBound() && RandomSequencePerThread(); }

 protected:
  Status SynthesizeAtNativeLevel(const std::string& text, std::vector<int16_t>* samples) const override {
    FliteMessages flitesOwnMessages;
    FixedRandomSequence sameNoiseEveryTime;
    std::string bounded;
    const char* punctuation =
        get_param_string(voice_->features, "text_postpunctuation", cst_ts_default_postpunctuationsymbols);
    FliteSpoken spoken = SynthesizeGuarded(FliteTokenizable(text, punctuation, &bounded), voice_);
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

 private:
  cst_voice* voice_;
  int sampleRate_;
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
