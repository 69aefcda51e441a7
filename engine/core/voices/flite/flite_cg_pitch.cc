/*
 * Scales the F0 track of an utterance by its tokens' pitches. For decides once per voice whether
 * this can work, Hook marks an utterance after its features are initialised, and Flite's synthesis
 * then calls cst_spamf0, which reads that mark.
 */
#include "voices/flite/flite_cg_pitch.h"

#include <dlfcn.h>

namespace orvtts {
namespace {

using SpamF0 = cst_utterance* (*)(cst_utterance*);

// RTLD_NEXT skips the definition below, which would otherwise call itself without end.
SpamF0 FlitesOwnSpamF0() {
  static const SpamF0 own = reinterpret_cast<SpamF0>(dlsym(RTLD_NEXT, "cst_spamf0"));
  return own;
}

// Which of the model's F0 passes an utterance asks for.
constexpr char kPitchHook[] = "orvtts_cg_pitch";  // 1: ours only; 2: Flite's own, then ours

}  // namespace
}  // namespace orvtts

extern "C" {

__attribute__((visibility("default"))) cst_utterance* cst_spamf0(cst_utterance* utterance) {
  const int hook = get_param_int(utterance->features, orvtts::kPitchHook, 0);
  if (hook != 1 && orvtts::FlitesOwnSpamF0() != nullptr) orvtts::FlitesOwnSpamF0()(utterance);
  if (hook == 0) return utterance;
  cst_track* track = val_track(utt_feat_val(utterance, "param_track"));
  int frame = 0;
  for (cst_item* mcep = utt_rel_head(utterance, "mcep"); mcep != nullptr && frame < track->num_frames;
       mcep = item_next(mcep), ++frame) {
    float pitch = ffeature_float(
        mcep, "R:mcep_link.parent.R:segstate.parent.R:SylStructure.parent.parent.R:Token.parent.orvtts_pitch");
    // A token without a pitch reads as 0 and keeps its F0; with 1.2, a frame at 100 becomes 120.
    if (pitch > 0) track->frames[frame][0] *= pitch;
  }
  return utterance;
}

// A local name for this very definition, whose address For compares with the one the dynamic
// linker finds.
static cst_utterance* OwnSpamF0(cst_utterance* utterance) __attribute__((alias("cst_spamf0")));

}  // extern "C"

namespace orvtts {

std::unique_ptr<FliteCgPitch> FliteCgPitch::For(cst_voice* voice) {
  const cst_val* model = feat_val(voice->features, "cg_db");
  if (model == nullptr) return nullptr;
  if (dlsym(RTLD_DEFAULT, "cst_spamf0") != reinterpret_cast<void*>(&OwnSpamF0)) return nullptr;
  return std::make_unique<FliteCgPitch>(*val_cg_db(model));
}

FliteCgPitch::FliteCgPitch(const cst_cg_db& model) : model_(model), ownSpamF0_(model.spamf0 != 0) {
  model_.spamf0 = 1;
  model_.freeable = 0;  // the voice's own parts, never freed through the copy
}

// The utterance holds a pointer to model_, not a copy, so this object must outlive it.
void FliteCgPitch::Hook(cst_utterance* utterance) const {
  feat_set(utterance->features, "cg_db", cg_db_val(&model_));
  feat_set_int(utterance->features, kPitchHook, ownSpamF0_ ? 2 : 1);
}

}  // namespace orvtts
