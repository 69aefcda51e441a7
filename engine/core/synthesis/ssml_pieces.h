// What a message becomes before it is spoken: an SSML message the pieces its
// markup asks for (each with its runs, its voice and its breaks), any other
// the pieces cut from its text, exactly as before there was SSML.
#ifndef ORVTTS_CORE_SYNTHESIS_SSML_PIECES_H
#define ORVTTS_CORE_SYNTHESIS_SSML_PIECES_H

#include <string>
#include <vector>

#include "status.h"
#include "synthesis/message_pieces.h"
#include "voices/backend_voice.h"

namespace orvtts {

// The pieces of text (UTF-8, as text_decoding gives it) spoken by voice, in
// speaking order. style applies to text that is not SSML. Fails with
// ErrorCode::Markup where the markup is refused, or ErrorCode::Language
// where no voice speaks a language it names; no piece is left then.
Status ReadMessagePieces(const BackendVoice& voice, const std::string& text, ReadStyle style,
                         std::vector<MessagePiece>* pieces);

}  // namespace orvtts

#endif
