#include "synthesis/announced_messages.h"

#include "synthesis/speak.h"

namespace orvtts {

void AnnouncedMessages::Announce(const BackendVoice& voice, const std::string& text, ReadStyle style,
                                 int resampleRate) {
  if (!WorthAnnouncing(voice) || pending_.size() >= kMaxPendingAnnouncements) return;
  pending_.push_back(Pool().Start(voice, text, style, resampleRate));
}

Status AnnouncedMessages::Speak(const BackendVoice& voice, const std::string& text, ReadStyle style,
                                AudioOutput* output) {
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (!pending_[i]->Is(voice, text, style)) continue;
    std::shared_ptr<SpokenMessage> message = std::move(pending_[i]);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return Pool().Write(message.get(), output);
  }
  return orvtts::Speak(voice, text, style, output, &Pool());
}

}  // namespace orvtts
