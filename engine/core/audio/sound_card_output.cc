// The sound card destination: ALSA's "default" PCM, written synchronously.
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <mutex>
#include <span>

#include "audio/audio_output.h"
#include "audio/frame_converter.h"

namespace orvtts {

namespace {

// What the card may buffer ahead of us; a tenth of a second keeps playback
// close behind the synthesiser.
constexpr unsigned int kLatencyMicroseconds = 100000;

// ALSA reports errors on standard error unless told otherwise; the engine's
// errors go through its statuses only.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  static std::once_flag silenced;
  std::call_once(silenced, [] { snd_lib_error_set_handler(IgnoreAlsaError); });
}

Status CardFailure(const std::string& what, int error) {
  return Status::Fail(ErrorCode::SoundCard, what + ": " + snd_strerror(error));
}

class SoundCardOutput : public AudioOutput {
 public:
  SoundCardOutput(snd_pcm_t* pcm, const AudioFormat& format)
      : pcm_(pcm), converter_(format.sampleRate, format.channels) {}
  ~SoundCardOutput() override { snd_pcm_close(pcm_); }
  SoundCardOutput(const SoundCardOutput&) = delete;
  SoundCardOutput& operator=(const SoundCardOutput&) = delete;

  Status Write(const int16_t* samples, size_t count, int sourceRate) override;
  Status WriteResampledAhead(const int16_t* samples, size_t count, int sourceRate, ResampledStart* start) override;
  Status Finish() override;

 private:
  Status Play(std::span<const int16_t> frames);

  snd_pcm_t* pcm_;
  FrameConverter converter_;
};

Status SoundCardOutput::Play(std::span<const int16_t> frames) {
  const int16_t* frame = frames.data();
  snd_pcm_uframes_t left = frames.size() / converter_.channels();
  while (left > 0) {
    snd_pcm_sframes_t played = snd_pcm_writei(pcm_, frame, left);
    if (played < 0) {
      // An underrun (the synthesiser fell behind) or a suspend: resume and retry.
      int recovered = snd_pcm_recover(pcm_, static_cast<int>(played), 1);
      if (recovered < 0) return CardFailure("sound card playback failed", recovered);
      continue;
    }
    frame += static_cast<size_t>(played) * converter_.channels();
    left -= static_cast<snd_pcm_uframes_t>(played);
  }
  return Status::Ok();
}

Status SoundCardOutput::Write(const int16_t* samples, size_t count, int sourceRate) {
  return WriteResampledAhead(samples, count, sourceRate, nullptr);
}

Status SoundCardOutput::WriteResampledAhead(const int16_t* samples, size_t count, int sourceRate,
                                            ResampledStart* start) {
  std::span<const int16_t> frames;
  Status converted = converter_.Convert(samples, count, sourceRate, start, &frames);
  if (!converted.ok()) return converted;
  return Play(frames);
}

Status SoundCardOutput::Finish() {
  std::span<const int16_t> frames;
  Status drained = converter_.Drain(&frames);
  if (drained.ok()) drained = Play(frames);
  if (!drained.ok()) return drained;
  int error = snd_pcm_drain(pcm_);
  // Draining stops the stream; preparing it again keeps the card ready for the next message.
  int prepared = snd_pcm_prepare(pcm_);
  if (error < 0) return CardFailure("sound card playback failed", error);
  if (prepared < 0) return CardFailure("sound card playback failed", prepared);
  return Status::Ok();
}

}  // namespace

Status OpenSoundCardOutput(const AudioFormat& format, std::unique_ptr<AudioOutput>* output) {
  SilenceAlsa();
  snd_pcm_t* pcm = nullptr;
  // Opened without blocking, so a busy card is an error rather than a wait
  // for whoever holds it; played with blocking writes.
  int error = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (error < 0) return CardFailure("cannot open the sound card", error);
  error = snd_pcm_nonblock(pcm, 0);
  if (error < 0) {
    snd_pcm_close(pcm);
    return CardFailure("cannot open the sound card", error);
  }
  // The card plays linear samples whatever the coding: A-law and Mu-law describe files.
  error = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                             static_cast<unsigned int>(format.channels),
                             static_cast<unsigned int>(format.sampleRate), 1, kLatencyMicroseconds);
  if (error < 0) {
    snd_pcm_close(pcm);
    return CardFailure("the sound card cannot play " + std::to_string(format.sampleRate) + " Hz " +
                           (format.channels == 2 ? "stereo" : "mono"),
                       error);
  }
  *output = std::make_unique<SoundCardOutput>(pcm, format);
  return Status::Ok();
}

}  // namespace orvtts
