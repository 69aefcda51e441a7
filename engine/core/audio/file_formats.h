// File formats: which libsndfile container and coding a sound file gets, from
// its extension (case-insensitively) and the destination's coding.
#ifndef ORVTTS_CORE_AUDIO_FILE_FORMATS_H
#define ORVTTS_CORE_AUDIO_FILE_FORMATS_H

#include <string>

#include "audio/audio_format.h"
#include "status.h"

namespace orvtts {

// Sets *sfFormat to the libsndfile format (SF_FORMAT_*) for a file named path
// holding format, or fails: Unavailable for asf and wma, Extension for an
// unknown or missing extension, Coding for a coding the container can't hold.
Status ChooseFileFormat(const std::string& path, const AudioFormat& format, int* sfFormat);

}  // namespace orvtts

#endif
