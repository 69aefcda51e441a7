// The encoder of every libsndfile format, MP3 and GSM 06.10 included,
// through libsndfile's virtual I/O over the BufferedFile.
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "audio/sample_encoder.h"

namespace orvtts {

namespace {

sf_count_t FileLength(void* file) { return static_cast<BufferedFile*>(file)->Length(); }
sf_count_t FileSeek(sf_count_t offset, int whence, void* file) {
  return static_cast<BufferedFile*>(file)->Seek(offset, whence);
}
sf_count_t FileRead(void* data, sf_count_t size, void* file) {
  return static_cast<sf_count_t>(static_cast<BufferedFile*>(file)->Read(data, static_cast<size_t>(size)));
}
sf_count_t FileWrite(const void* data, sf_count_t size, void* file) {
  return static_cast<sf_count_t>(static_cast<BufferedFile*>(file)->Write(data, static_cast<size_t>(size)));
}
sf_count_t FileTell(void* file) { return static_cast<BufferedFile*>(file)->Tell(); }

SF_VIRTUAL_IO kFileIo = {FileLength, FileSeek, FileRead, FileWrite, FileTell};

bool IsMp3(int sfFormat) { return (sfFormat & SF_FORMAT_SUBMASK) == SF_FORMAT_MPEG_LAYER_III; }

// MP3 at a constant bit rate fit for speech: the lowest at which the first
// frame still holds the LAME tag that tells players the encoder's delay and
// padding, so that they play the sound without the silence coding adds.
// libsndfile takes the bit rate as a compression level between the MPEG
// version's highest bit rate (0) and its lowest (1).
bool SetMp3BitRate(SNDFILE* sound, const AudioFormat& format) {
  struct Mp3Rate {
    int sampleRate;  // Hz
    int kbps;        // a channel
    int highestKbps;
    int lowestKbps;
  };
  static const Mp3Rate kRates[] = {
      {8000, 24, 64, 8},    {11025, 32, 64, 8},   {12000, 32, 64, 8},    // MPEG-2.5
      {16000, 40, 160, 8},  {22050, 56, 160, 8},  {24000, 64, 160, 8},   // MPEG-2
      {32000, 64, 320, 32}, {44100, 64, 320, 32}, {48000, 64, 320, 32},  // MPEG-1
  };
  const Mp3Rate* rate = kRates;
  while (rate->sampleRate != format.sampleRate && rate + 1 != std::end(kRates)) ++rate;
  int mode = SF_BITRATE_MODE_CONSTANT;
  // A hair above the level's exact bit rate, which libsndfile would round below it.
  double level = std::max(0.0, (rate->highestKbps - rate->kbps * format.channels - 0.25) /
                                    (rate->highestKbps - rate->lowestKbps));
  // libsndfile 1.2.0 answers the mode's setting with 0 whether it took or not: it is read back.
  sf_command(sound, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
  return sf_command(sound, SFC_GET_BITRATE_MODE, nullptr, 0) == SF_BITRATE_MODE_CONSTANT &&
         sf_command(sound, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level) == SF_TRUE;
}

class SoundFileEncoder : public SampleEncoder {
 public:
  SoundFileEncoder(SNDFILE* sound, int sfFormat, int channels)
      : sound_(sound), mp3_(IsMp3(sfFormat)), channels_(channels) {}
  ~SoundFileEncoder() override {
    if (sound_ != nullptr) sf_close(sound_);
  }

  bool Write(std::span<const int16_t> frames) override;
  bool Finish() override;

 private:
  SNDFILE* sound_;
  bool mp3_;
  int channels_;
  bool wroteFrames_ = false;
  std::vector<float> floats_;
};

bool SoundFileEncoder::Write(std::span<const int16_t> frames) {
  sf_count_t count = static_cast<sf_count_t>(frames.size() / channels_);
  if (count == 0) return true;
  sf_count_t written;
  if (mp3_) {
    // libsndfile 1.2.0 codes stereo MP3 from 16-bit samples too loud and
    // with a wrong envelope; from float samples it codes them right.
    floats_.resize(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) floats_[i] = static_cast<float>(frames[i]) / 32768.0f;
    written = sf_writef_float(sound_, floats_.data(), count);
  } else {
    written = sf_writef_short(sound_, frames.data(), count);
  }
  if (written != count) return Fail(sf_strerror(sound_));
  wroteFrames_ = true;
  return true;
}

bool SoundFileEncoder::Finish() {
  // libsndfile starts a FLAC stream at its first frames; without any it
  // would leave an empty file that no reader accepts. A failure to write
  // the header shows when closing.
  if (!wroteFrames_) sf_command(sound_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
  // Closing writes the header and whatever libsndfile still holds.
  int closed = sf_close(sound_);
  sound_ = nullptr;
  if (closed != 0) return Fail(sf_error_number(closed));
  return true;
}

}  // namespace

bool OpenSoundFileEncoder(int sfFormat, const AudioFormat& format, BufferedFile* file,
                          std::unique_ptr<SampleEncoder>* encoder, std::string* reason) {
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  info.samplerate = format.sampleRate;
  info.channels = format.channels;
  info.format = sfFormat;
  SNDFILE* sound = sf_open_virtual(&kFileIo, SFM_WRITE, &info, file);
  if (sound == nullptr) {
    *reason = sf_strerror(nullptr);
    return false;
  }
  auto opened = std::make_unique<SoundFileEncoder>(sound, sfFormat, format.channels);
  if (IsMp3(sfFormat) && !SetMp3BitRate(sound, format)) {
    *reason = "the MP3 encoder refused its bit rate";
    return false;
  }
  *encoder = std::move(opened);
  return true;
}

}  // namespace orvtts
