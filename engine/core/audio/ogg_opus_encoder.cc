// Ogg Opus through libopusenc, with a serial number of our choosing.
#include <opusenc.h>

#include <memory>
#include <string>

#include "audio/ogg_stream_encoder.h"

namespace orvtts {

namespace {

int WritePage(void* file, const unsigned char* bytes, opus_int32 size) {
  auto* buffered = static_cast<BufferedFile*>(file);
  return buffered->Write(bytes, static_cast<size_t>(size)) == static_cast<size_t>(size) ? 0 : 1;
}

// The file is the destination's, which closes it.
int KeepOpen(void*) { return 0; }

const OpusEncCallbacks kCallbacks = {WritePage, KeepOpen};

// The passband that a file's rate carries.
int BandwidthOf(int sampleRate) {
  switch (sampleRate) {
    case 8000: return OPUS_BANDWIDTH_NARROWBAND;
    case 12000: return OPUS_BANDWIDTH_MEDIUMBAND;
    case 16000: return OPUS_BANDWIDTH_WIDEBAND;
    case 24000: return OPUS_BANDWIDTH_SUPERWIDEBAND;
    default: break;
  }
  return OPUS_BANDWIDTH_FULLBAND;
}

struct EncoderDeleter {
  void operator()(OggOpusEnc* encoder) const { ope_encoder_destroy(encoder); }
};
struct CommentsDeleter {
  void operator()(OggOpusComments* comments) const { ope_comments_destroy(comments); }
};

class OggOpusEncoder : public OggStreamEncoder {
 public:
  OggOpusEncoder(const AudioFormat& format, BufferedFile* file) : OggStreamEncoder(format), file_(file) {}

 private:
  bool Start(uint32_t serial) override;
  bool Encode(std::span<const int16_t> frames) override;
  bool End() override;
  bool Failed(const char* what, int error) { return Fail(std::string(what) + ": " + ope_strerror(error)); }

  BufferedFile* file_;
  std::unique_ptr<OggOpusEnc, EncoderDeleter> encoder_;
  bool encoded_ = false;
};

// The voice application at the bit rate libopus would pick by default for
// a stream coded at the file's own rate (3 kbit/s, and the rate's samples a
// second in bits for each channel), and no wider band than the rate holds:
// libopusenc codes at 48 kHz whatever the input.
bool OggOpusEncoder::Start(uint32_t serial) {
  std::unique_ptr<OggOpusComments, CommentsDeleter> comments(ope_comments_create());
  if (!comments) return Fail("cannot start the Opus stream: out of memory");
  int error = OPE_OK;
  encoder_.reset(ope_encoder_create_callbacks(&kCallbacks, file_, comments.get(), format().sampleRate,
                                              format().channels, 0, &error));
  if (!encoder_) return Failed("cannot start the Opus stream", error);
  const opus_int32 bitRate = 3000 + format().sampleRate * format().channels;
  if ((error = ope_encoder_ctl(encoder_.get(), OPE_SET_SERIALNO(static_cast<opus_int32>(serial)))) != OPE_OK ||
      (error = ope_encoder_ctl(encoder_.get(), OPUS_SET_APPLICATION(OPUS_APPLICATION_VOIP))) != OPE_OK ||
      (error = ope_encoder_ctl(encoder_.get(), OPUS_SET_BITRATE(bitRate))) != OPE_OK ||
      (error = ope_encoder_ctl(encoder_.get(), OPUS_SET_BANDWIDTH(BandwidthOf(format().sampleRate)))) != OPE_OK) {
    return Failed("cannot set up the Opus encoder", error);
  }
  return true;
}

bool OggOpusEncoder::Encode(std::span<const int16_t> frames) {
  int count = static_cast<int>(frames.size() / static_cast<size_t>(format().channels));
  if (count == 0) return true;
  int error = ope_encoder_write(encoder_.get(), frames.data(), count);
  encoded_ = true;
  return error == OPE_OK || Failed("cannot encode Opus", error);
}

bool OggOpusEncoder::End() {
  // libopusenc 0.2.1 cannot end a stream that holds no sound (an assertion
  // fails): an empty one holds a single silent frame.
  if (!encoded_) {
    const int16_t silence[2] = {0, 0};
    if (!Encode(std::span<const int16_t>(silence, static_cast<size_t>(format().channels)))) return false;
  }
  int error = ope_encoder_drain(encoder_.get());
  return error == OPE_OK || Failed("cannot end the Opus stream", error);
}

}  // namespace

std::unique_ptr<SampleEncoder> NewOggOpusEncoder(const AudioFormat& format, BufferedFile* file) {
  return std::make_unique<OggOpusEncoder>(format, file);
}

}  // namespace orvtts
