// Synthesizer: speaks a decoded text with a backend voice into an audio
// output, piece by piece, so that a long text never has to fit in memory as
// one sound.
#ifndef ORVTTS_CORE_SYNTHESIZER_H
#define ORVTTS_CORE_SYNTHESIZER_H

#include <cstddef>
#include <string>

#include "audio_output.h"
#include "backend_voice.h"
#include "status.h"

namespace orvtts {

enum class ReadStyle {
  Flowing,  // line ends are blanks: the text is one passage
  Lines,    // every line is a sentence of its own, followed by a pause
};

// Longest piece handed to a backend at once; longer texts are cut at a
// sentence end, else at a blank.
constexpr size_t kMaxPieceBytes = 2000;
constexpr int kLinePauseMs = 400;
// What a text with nothing to speak (blanks only) gives: a valid, short sound.
constexpr int kBlankTextSilenceMs = 200;

// Speaks text (UTF-8, as text_decoding gives it) into output. Does not call
// output->Finish.
Status Speak(const BackendVoice& voice, const std::string& text, ReadStyle style,
             AudioOutput* output);

}  // namespace orvtts

#endif
