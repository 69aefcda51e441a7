#include "flite_backend.h"

#include <csetjmp>

extern "C" {
#include <flite/flite_version.h>
}

#include "fixed_random_sequence.h"
#include "flite_voices.h"
#include "stderr_capture.h"

namespace orvtts {
namespace {

// Flite ends the process on an internal error unless cst_errjmp points at a
// jump buffer; with one it jumps back here and the read fails instead. Only
// plain C frames lie between the setjmp and the jump.
struct Spoken {
  cst_utterance* utterance = nullptr;
  const cst_wave* wave = nullptr;  // the utterance's own: flite_text_to_wave would copy it
};

Spoken SynthesizeGuarded(const char* text, cst_voice* voice) {
  std::jmp_buf guard;
  std::jmp_buf* outer = cst_errjmp;
  cst_utterance* volatile utterance = nullptr;
  const cst_wave* volatile wave = nullptr;
  cst_errjmp = &guard;
  if (setjmp(guard) == 0) {
    utterance = flite_synth_text(text, voice);
    if (utterance != nullptr) wave = utt_wave(utterance);
  }
  cst_errjmp = outer;
  return {utterance, wave};
}

class FliteVoice : public BackendVoice {
 public:
  FliteVoice(cst_voice* voice, int sampleRate)
      : BackendVoice(voice->name, "Flite", {"en-us", "en"}), voice_(voice), sampleRate_(sampleRate) {}

  int sampleRate() const override { return sampleRate_; }

 protected:
  Status SynthesizeAtNativeLevel(const std::string& text, std::vector<int16_t>* samples) const override {
    StderrCapture flitesOwnMessages;
    FixedRandomSequence sameNoiseEveryTime;
    Spoken spoken = SynthesizeGuarded(text.c_str(), voice_);
    const cst_wave* wave = spoken.wave;
    if (wave == nullptr) {
      if (spoken.utterance != nullptr) delete_utterance(spoken.utterance);
      std::string reason = flitesOwnMessages.Text();
      return Status::Fail(ErrorCode::Synthesis, "Flite voice \"" + name() + "\" failed to speak" +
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
    if (voice != nullptr) voices.push_back(std::make_unique<FliteVoice>(voice, entry.sampleRate));
  }
  return voices;
}

std::string FliteVersion() { return std::string("Flite ") + FLITE_PROJECT_VERSION; }

}  // namespace orvtts
