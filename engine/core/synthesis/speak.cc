/*
 * Starts the whole text on a pool, then writes the message's sound to output through that same
 * pool.
 */
#include "synthesis/speak.h"

namespace orvtts {

Status Speak(const BackendVoice& voice, const std::string& text, ReadStyle style, AudioOutput* output,
             SynthesisPool* pool) {
  SynthesisPool& speaking = pool != nullptr ? *pool : SynthesisPool::Get();
  std::shared_ptr<SpokenMessage> message = speaking.Start(voice, text, style);
  return speaking.Write(message.get(), output);
}

}  // namespace orvtts
