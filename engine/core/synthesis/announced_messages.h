// AnnouncedMessages: the messages a caller has said it will read next, being
// synthesized ahead by the process's SynthesisPool. A read takes the sound of
// the announcement that matches it (same voice, same decoded text, same
// style); one that matches none is spoken as if nothing had been announced.
// Announcements are a hint: nothing observable depends on them but the time
// a read takes.
#ifndef ORVTTS_CORE_SYNTHESIS_ANNOUNCED_MESSAGES_H
#define ORVTTS_CORE_SYNTHESIS_ANNOUNCED_MESSAGES_H

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "audio/audio_output.h"
#include "voices/backend_voice.h"
#include "synthesis/message_pieces.h"
#include "status.h"
#include "synthesis/synthesis_pool.h"

namespace orvtts {

// Announcements beyond this many pending ones are ignored.
constexpr size_t kMaxPendingAnnouncements = 256;

class AnnouncedMessages {
 public:
  // Speaks through pool, or the process's SynthesisPool (taken at first use,
  // so that it comes after the voices and ends before them).
  explicit AnnouncedMessages(SynthesisPool* pool = nullptr) : pool_(pool) {}

  // Whether announcing for voice would do anything: worth decoding the text.
  bool WorthAnnouncing(const BackendVoice& voice) { return Pool().SpeaksAhead(voice); }

  // How many threads voice's messages are synthesized with: the pool's
  // workers, or 1 where the caller's thread speaks them all as they come.
  int SynthesisThreads(const BackendVoice& voice) { return WorthAnnouncing(voice) ? Pool().threads() : 1; }

  // resampleRate: see SynthesisPool::Start. An output at another rate, or
  // one that cannot take the resampling over, takes the message's samples.
  void Announce(const BackendVoice& voice, const std::string& text, ReadStyle style, int resampleRate = 0);

  // Speaks text into output as Speak does, from the first matching
  // announcement if there is one; the announcements before it are dropped.
  Status Speak(const BackendVoice& voice, const std::string& text, ReadStyle style, AudioOutput* output);

 private:
  SynthesisPool& Pool() { return pool_ != nullptr ? *pool_ : SynthesisPool::Get(); }

  SynthesisPool* pool_;
  std::deque<std::shared_ptr<SpokenMessage>> pending_;
};

}  // namespace orvtts

#endif
