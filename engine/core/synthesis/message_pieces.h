// MessagePieces: a text cut into what a backend speaks at once. Each piece is
// spoken on its own (its own random sequence, no state from the piece before),
// so pieces can be synthesized in any order, in any thread, and joined in
// order into the same sound.
#ifndef ORVTTS_CORE_SYNTHESIS_MESSAGE_PIECES_H
#define ORVTTS_CORE_SYNTHESIS_MESSAGE_PIECES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "voices/backend_voice.h"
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

struct MessagePiece {
  std::string text;  // may be blanks only: then only the pause is heard
  int pauseAfterMs = 0;
  // Of an SSML message: runs said as one utterance in place of text, where
  // they are not all plain; the voice of another language (xml:lang), whose
  // sound is resampled to the message voice's rate; and whether a <break>
  // before or after the piece takes the place of the voice's own silence
  // at that edge.
  std::vector<StyledRun> runs;
  const BackendVoice* voice = nullptr;  // null: the message's voice
  bool trimLeadingSilence = false;
  bool trimTrailingSilence = false;
};

// The pieces of text (UTF-8, as text_decoding gives it), in speaking order;
// none for a text of blanks only. With a voice, the text is first respelled
// as its lexicon says (BackendVoice::Respelled), so that no respelling makes
// a piece longer.
std::vector<MessagePiece> CutIntoPieces(const std::string& text, ReadStyle style, const BackendVoice* voice = nullptr);

// Cuts a passage, its blanks made spaces (and respelled for voice where
// there is one), into pieces of at most kMaxPieceBytes; the pause follows
// its last piece.
void CutPassage(std::string_view text, int pauseAfterMs, const BackendVoice* voice, std::vector<MessagePiece>* pieces);

// Bytes of text a piece says: its text, or its runs' together.
size_t SpokenBytes(const MessagePiece& piece);

// The sound of one piece at the rate of voice (the message's): its speech,
// then its pause.
Status RenderPiece(const BackendVoice& voice, const MessagePiece& piece, std::vector<int16_t>* samples);

// The sound of a text with nothing to speak.
std::vector<int16_t> BlankTextSilence(const BackendVoice& voice);

}  // namespace orvtts

#endif
