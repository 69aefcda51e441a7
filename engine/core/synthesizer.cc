/*
 * Starts the text as a message on the pool and holds that message until Write returns its status.
 */
#include "synthesizer.h"

#include "synthesis_pool.h"

namespace orvtts {

Status Speak(const BackendVoice& voice, const std::string& text, ReadStyle style,
             AudioOutput* output) {
  SynthesisPool& pool = SynthesisPool::Get();
  std::shared_ptr<SpokenMessage> message = pool.Start(voice, text, style);
  return pool.Write(message.get(), output);
}

}  // namespace orvtts
