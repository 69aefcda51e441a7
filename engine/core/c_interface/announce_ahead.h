// The body of both generations' ttsAnnounce once its arguments are checked.
#ifndef ORVTTS_CORE_C_INTERFACE_ANNOUNCE_AHEAD_H
#define ORVTTS_CORE_C_INTERFACE_ANNOUNCE_AHEAD_H

#include <memory>
#include <string>

#include "audio/file_ahead.h"
#include "guarded_call.h"
#include "synthesis/announced_messages.h"
#include "voices/backend_voice.h"

namespace orvtts {

// Has announced synthesize the text ahead for voice, where that does anything,
// and write its file ahead for target (null: none).
// decode(std::string*) gives the UTF-8 text as the read will, or the read's
// failure: a text the read will refuse is not worth speaking ahead, and the
// read reports it. Nothing fails here: the read speaks what could not be
// announced, and the stored error messages stay the reads' to set.
template <typename Decode>
void AnnounceAhead(AnnouncedMessages& announced, const BackendVoice& voice, ReadStyle style, int resampleRate,
                   Decode&& decode, std::shared_ptr<const FileTarget> target = nullptr) {
  GuardedHint([&] {
    std::string utf8;
    if (!announced.WorthAnnouncing(voice) || !decode(&utf8).ok()) return;
    announced.Announce(voice, utf8, style, resampleRate, std::move(target));
  });
}

}  // namespace orvtts

#endif
