// AudioFormat: what a destination receives, whichever engine generation set it.
#ifndef ORVTTS_CORE_AUDIO_AUDIO_FORMAT_H
#define ORVTTS_CORE_AUDIO_AUDIO_FORMAT_H

namespace orvtts {

enum class Coding { Linear16, ALaw, MuLaw };

struct AudioFormat {
  int sampleRate = 16000;  // Hz
  Coding coding = Coding::Linear16;
  int channels = 1;        // 1 mono, 2 stereo (the mono signal on both)
};

}  // namespace orvtts

#endif
