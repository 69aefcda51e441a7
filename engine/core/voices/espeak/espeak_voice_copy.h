// Loading an eSpeak NG voice from a copy of its file that the engine made
// (the voice file with settings of ours added), without writing anywhere
// that anyone else could reach.
#ifndef ORVTTS_CORE_VOICES_ESPEAK_ESPEAK_VOICE_COPY_H
#define ORVTTS_CORE_VOICES_ESPEAK_ESPEAK_VOICE_COPY_H

#include <string>

namespace orvtts {

// Makes the voice file contents eSpeak NG's current voice: through an
// unnamed file in memory where /proc names it, else through a private file
// (LoadVoiceCopyThroughPrivateFile). False, with why set, when neither works.
bool LoadVoiceCopy(const std::string& contents, std::string* why);

// The same through a file in a directory of the engine's own (mode 0700,
// under $TMPDIR or else /tmp), removed with the directory once eSpeak NG has
// read it.
bool LoadVoiceCopyThroughPrivateFile(const std::string& contents, std::string* why);

}  // namespace orvtts

#endif
