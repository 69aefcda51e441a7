/*
 * Keeps announced messages in order of announcement, each started on the pool at once. A read
 * looks for the first match, takes its file ahead if it has one, opens the output, and only then
 * removes the announcement and writes its sound. Without a match, the text is spoken afresh
 * through the same pool.
 */
#include "synthesis/announced_messages.h"

#include "synthesis/speak.h"

namespace orvtts {

void AnnouncedMessages::Announce(const BackendVoice& voice, const std::string& text, ReadStyle style,
                                 int resampleRate, std::shared_ptr<const FileTarget> target) {
  if (!WorthAnnouncing(voice) || pending_.size() >= kMaxPendingAnnouncements) return;
  pending_.push_back(Pool().Start(voice, text, style, resampleRate, std::move(target)));
}

size_t AnnouncedMessages::Find(const BackendVoice& voice, const std::string& text, ReadStyle style) const {
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i]->Is(voice, text, style)) return i;
  }
  return pending_.size();
}

Status AnnouncedMessages::Speak(const BackendVoice& voice, const std::string& text, ReadStyle style,
                                AudioOutput* output) {
  // The output is already open, so a file written ahead is dropped here and the samples are
  // written instead.
  return SpeakInto(voice, text, style, [output](std::unique_ptr<FileAhead>, AudioOutput** opened, bool* complete) {
    *opened = output;
    *complete = false;
    return Status::Ok();
  });
}

Status AnnouncedMessages::SpeakInto(const BackendVoice& voice, const std::string& text, ReadStyle style,
                                    const OpenOutput& open) {
  const size_t found = Find(voice, text, style);
  std::unique_ptr<FileAhead> ahead = found < pending_.size() ? Pool().TakeFileAhead(pending_[found].get()) : nullptr;
  AudioOutput* output = nullptr;
  bool complete = false;
  Status opened = open(std::move(ahead), &output, &complete);
  if (!opened.ok()) return opened;
  // found is compared with the size again, so open must leave pending_ unchanged.
  if (found == pending_.size()) return orvtts::Speak(voice, text, style, output, &Pool());
  // Moved out before the erase, so that the message outlives its entry. With A, B and C pending,
  // reading B leaves only C.
  std::shared_ptr<SpokenMessage> message = std::move(pending_[found]);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(found) + 1);
  return complete ? Status::Ok() : Pool().Write(message.get(), output);
}

bool AnnouncedMessages::DropFilesAhead() {
  Pool().StopWritingAhead();
  bool dropped = false;
  // |= calls TakeFileAhead for every message, where || would stop at the first file.
  for (const std::shared_ptr<SpokenMessage>& message : pending_) dropped |= Pool().TakeFileAhead(message.get()) != nullptr;
  return dropped;
}

}  // namespace orvtts
