// File formats: how a sound file is written, from its extension
// (case-insensitively) and the destination's format. Most containers take
// any coding they can hold at any rate; the telephony servers' own files and
// the compressed web formats fix their coding, rates and channels, and a
// destination that does not match is refused: nothing is converted behind
// the user's back.
#ifndef ORVTTS_CORE_AUDIO_FILE_FORMATS_H
#define ORVTTS_CORE_AUDIO_FILE_FORMATS_H

#include <string>

#include "audio/audio_format.h"
#include "status.h"

namespace orvtts {

// Which library encodes the file.
enum class FileEncoder { SoundFile, OggOpus, OggVorbis, G722 };

struct FileFormat {
  FileEncoder encoder = FileEncoder::SoundFile;
  int sfFormat = 0;  // the libsndfile format (SF_FORMAT_*) for FileEncoder::SoundFile
};

// Sets *fileFormat for a file named path holding format, or fails:
// Unavailable for asf and wma, Extension for an unknown or missing extension,
// Coding for a coding the file cannot hold, Rate and Channels for a rate or
// channel count that a file of fixed form does not take.
Status ChooseFileFormat(const std::string& path, const AudioFormat& format, FileFormat* fileFormat);

}  // namespace orvtts

#endif
