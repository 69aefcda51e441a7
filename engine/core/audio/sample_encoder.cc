/*
 * Chooses a destination's encoder by the format's encoder tag and, for those tagged SoundFile, by
 * the libsndfile format code.
 */
#include "audio/sample_encoder.h"

namespace orvtts {

bool OpenSampleEncoder(const FileFormat& fileFormat, const AudioFormat& format, BufferedFile* file,
                       std::unique_ptr<SampleEncoder>* encoder, std::string* reason) {
  switch (fileFormat.encoder) {
    case FileEncoder::OggOpus: *encoder = NewOggOpusEncoder(format, file); return true;
    case FileEncoder::OggVorbis: *encoder = NewOggVorbisEncoder(format, file); return true;
    case FileEncoder::G722: *encoder = NewG722Encoder(file); return true;
    case FileEncoder::SoundFile: break;
  }
  // Asked ahead of the general opening below, which would otherwise take Mu-law and A-law too.
  if (IsCompandedFormat(fileFormat.sfFormat)) {
    *encoder = NewCompandedEncoder(fileFormat.sfFormat, format, file);
    return true;
  }
  // Only this path can return false; the others leave *reason untouched.
  return OpenSoundFileEncoder(fileFormat.sfFormat, format, file, encoder, reason);
}

}  // namespace orvtts
