// Synthesizer: speaks a decoded text with a backend voice into an audio
// output, piece by piece, so that a long text never has to fit in memory as
// one sound. Where the voice allows it, the pieces are synthesized in
// parallel (synthesis_pool) and written in order.
#ifndef ORVTTS_CORE_SYNTHESIS_SPEAK_H
#define ORVTTS_CORE_SYNTHESIS_SPEAK_H

#include <string>

#include "audio/audio_output.h"
#include "voices/backend_voice.h"
#include "synthesis/message_pieces.h"
#include "status.h"
#include "synthesis/synthesis_pool.h"

namespace orvtts {

// Speaks text (UTF-8, as text_decoding gives it) into output through pool,
// or the process's SynthesisPool (taken only here, after the voice, so that
// it ends before the voices). Does not call output->Finish.
Status Speak(const BackendVoice& voice, const std::string& text, ReadStyle style, AudioOutput* output,
             SynthesisPool* pool = nullptr);

}  // namespace orvtts

#endif
