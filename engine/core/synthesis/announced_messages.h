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
#include <functional>
#include <memory>
#include <string>

#include "audio/audio_output.h"
#include "audio/file_ahead.h"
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

  // resampleRate and target: see SynthesisPool::Start. An output at another
  // rate, or one that cannot take the resampling over, takes the message's
  // samples; a read into another directory or format, the file's.
  void Announce(const BackendVoice& voice, const std::string& text, ReadStyle style, int resampleRate = 0,
                std::shared_ptr<const FileTarget> target = nullptr);

  // Speaks text into output as Speak does, from the first matching
  // announcement if there is one; the announcements before it are dropped.
  Status Speak(const BackendVoice& voice, const std::string& text, ReadStyle style, AudioOutput* output);

  // Opens the output of a read (see OpenFileOutput): given the file written
  // ahead for it or null, sets *output and whether it is *complete already.
  using OpenOutput = std::function<Status(std::unique_ptr<FileAhead> ahead, AudioOutput** output, bool* complete)>;
  // Speak, into the output that open gives once the matching announcement's
  // file ahead, if any, is written: one that holds it needs nothing more.
  // A failed open keeps the announcements.
  Status SpeakInto(const BackendVoice& voice, const std::string& text, ReadStyle style, const OpenOutput& open);

  // Stops the pool writing files ahead and drops every file the
  // announcements hold ahead, so that the disk holds what one thread would
  // have written; whether any was held or being written. A read that found
  // the disk full speaks again where it was.
  bool DropFilesAhead();

 private:
  SynthesisPool& Pool() { return pool_ != nullptr ? *pool_ : SynthesisPool::Get(); }
  // The index of the first announcement of text, or pending_.size().
  size_t Find(const BackendVoice& voice, const std::string& text, ReadStyle style) const;

  SynthesisPool* pool_;
  std::deque<std::shared_ptr<SpokenMessage>> pending_;
};

}  // namespace orvtts

#endif
