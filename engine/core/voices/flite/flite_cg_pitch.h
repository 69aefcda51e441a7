// FliteCgPitch: pitch for the clustergen voices (rms, slt, awb), whose F0
// comes from their own model frame by frame, after and regardless of Flite's
// F0 targets. Their synthesis calls cst_spamf0 between predicting the
// parameters and making the wave when the voice's model says so; the engine
// library defines and exports cst_spamf0 (libflite binds to it), and an
// utterance that asks for a pitch is given a copy of its voice's model that
// says so: the hook then multiplies the F0 of each frame by its token's
// pitch. Every other utterance is synthesized as Flite does.
#ifndef ORVTTS_CORE_VOICES_FLITE_FLITE_CG_PITCH_H
#define ORVTTS_CORE_VOICES_FLITE_FLITE_CG_PITCH_H

#include <memory>

extern "C" {
#include <flite/cst_cg.h>
#include <flite/flite.h>
}

namespace orvtts {

class FliteCgPitch {
 public:
  // Null for a voice that is not a clustergen voice, or where libflite does
  // not bind to the engine's hook.
  static std::unique_ptr<FliteCgPitch> For(cst_voice* voice);
  explicit FliteCgPitch(const cst_cg_db& model);
  // Makes utterance (initialised for the voice, its tokens marked by
  // MarkStyledTokens) go through the hook. Flite code: call guarded.
  void Hook(cst_utterance* utterance) const;

 private:
  cst_cg_db model_;  // the voice's model, saying that it wants the hook
  bool ownSpamF0_ = false;  // the voice's model wants Flite's own hook as well
};

}  // namespace orvtts

#endif
