// Ogg Vorbis through libvorbisenc and libogg, with a serial number of our
// choosing.
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <memory>
#include <string>

#include "audio/ogg_stream_encoder.h"

namespace orvtts {

namespace {

// Variable bit rate at quality 3 (oggenc's default): transparent for speech
// at a fraction of a linear file's size.
constexpr float kQuality = 0.3f;

// Start sets up the libvorbis and libogg state that Encode and End use, and the three flags record
// how far it got, so that the destructor clears only what was initialised.
class OggVorbisEncoder : public OggStreamEncoder {
 public:
  OggVorbisEncoder(const AudioFormat& format, BufferedFile* file) : OggStreamEncoder(format), file_(file) {}
  ~OggVorbisEncoder() override;

 private:
  bool Start(uint32_t serial) override;
  bool Encode(std::span<const int16_t> frames) override;
  bool End() override;
  // Hands libvorbis's finished blocks to the stream and writes its full pages.
  bool Drain();
  bool WritePage(const ogg_page& page);

  BufferedFile* file_;
  vorbis_info info_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_;
  vorbis_block block_;
  ogg_stream_state stream_;
  bool infoReady_ = false;
  bool analysing_ = false;
  bool streamReady_ = false;
};

// Teardown runs against the order of setup: block_ was initialised from dsp_, and dsp_ from info_,
// so each goes before what it was built on.
OggVorbisEncoder::~OggVorbisEncoder() {
  if (streamReady_) ogg_stream_clear(&stream_);
  if (analysing_) {
    vorbis_block_clear(&block_);
    vorbis_dsp_clear(&dsp_);
  }
  if (infoReady_) {
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
}

bool OggVorbisEncoder::WritePage(const ogg_page& page) {
  size_t header = static_cast<size_t>(page.header_len);
  size_t body = static_cast<size_t>(page.body_len);
  // A failed write is the file's error, which the destination reports.
  return file_->Write(page.header, header) == header && file_->Write(page.body, body) == body;
}

bool OggVorbisEncoder::Start(uint32_t serial) {
  vorbis_info_init(&info_);
  vorbis_comment_init(&comment_);
  // Set before the encoder is configured, so that info_ and comment_ are cleared even if the rate
  // or channel count is refused.
  infoReady_ = true;
  if (vorbis_encode_init_vbr(&info_, format().channels, format().sampleRate, kQuality) != 0) {
    return Fail("the Vorbis encoder refuses " + std::to_string(format().sampleRate) + " Hz");
  }
  if (vorbis_analysis_init(&dsp_, &info_) != 0) return Fail("cannot start the Vorbis encoder");
  vorbis_block_init(&dsp_, &block_);
  analysing_ = true;
  ogg_stream_init(&stream_, static_cast<int>(serial));
  streamReady_ = true;

  ogg_packet identification;
  ogg_packet comments;
  ogg_packet codebooks;
  // A Vorbis decoder needs these three packets, in this order, before any sound.
  vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
  ogg_stream_packetin(&stream_, &identification);
  ogg_stream_packetin(&stream_, &comments);
  ogg_stream_packetin(&stream_, &codebooks);
  // The headers end their pages, so the sound starts on a page of its own.
  ogg_page page;
  while (ogg_stream_flush(&stream_, &page) != 0) {
    if (!WritePage(page)) return false;
  }
  return true;
}

bool OggVorbisEncoder::Drain() {
  ogg_packet packet;
  ogg_page page;
  // One write may complete several blocks or none; samples short of a block stay in dsp_ for the
  // next call.
  while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
    vorbis_analysis(&block_, nullptr);
    vorbis_bitrate_addblock(&block_);
    while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
      ogg_stream_packetin(&stream_, &packet);
      // Only full pages come out here; a partly filled one stays in stream_ until End flushes it.
      while (ogg_stream_pageout(&stream_, &page) != 0) {
        if (!WritePage(page)) return false;
      }
    }
  }
  return true;
}

bool OggVorbisEncoder::Encode(std::span<const int16_t> frames) {
  const int channels = format().channels;
  const int count = static_cast<int>(frames.size() / static_cast<size_t>(channels));
  // An empty write must stop here, because telling libvorbis that 0 samples were written marks the
  // end of the stream.
  if (count == 0) return true;
  float** buffer = vorbis_analysis_buffer(&dsp_, count);
  for (int i = 0; i < count; ++i) {
    // Interleaved frames become one float array for each channel, scaled to -1.0 up to just under
    // 1.0. In stereo, buffer[1][3] comes from frames[7], and a sample of -16384 becomes -0.5.
    for (int c = 0; c < channels; ++c) buffer[c][i] = static_cast<float>(frames[i * channels + c]) / 32768.0f;
  }
  vorbis_analysis_wrote(&dsp_, count);
  return Drain();
}

bool OggVorbisEncoder::End() {
  // The count of 0 tells libvorbis that no more sound follows, so the Drain after it gets the
  // remaining blocks, the last one marked as the end.
  vorbis_analysis_wrote(&dsp_, 0);
  if (!Drain()) return false;
  ogg_page page;
  while (ogg_stream_flush(&stream_, &page) != 0) {
    if (!WritePage(page)) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<SampleEncoder> NewOggVorbisEncoder(const AudioFormat& format, BufferedFile* file) {
  return std::make_unique<OggVorbisEncoder>(format, file);
}

}  // namespace orvtts
