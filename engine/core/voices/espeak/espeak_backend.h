// eSpeak NG backend: one voice per voice file it ships (every language), at
// its native 22050 Hz. eSpeak NG holds one voice at a time; a voice is
// switched in only when the next text needs another one.
#ifndef ORVTTS_CORE_VOICES_ESPEAK_ESPEAK_BACKEND_H
#define ORVTTS_CORE_VOICES_ESPEAK_ESPEAK_BACKEND_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "voices/backend_voice.h"
#include "status.h"

namespace orvtts {

struct EspeakVoices {
  std::vector<std::unique_ptr<BackendVoice>> voices;
  // Every language code the voices declare (lower case), to the voice eSpeak
  // NG prefers for it.
  std::map<std::string, const BackendVoice*> byLanguage;
  // The voice files by identifier (lower case), such as "gmw/en-us".
  std::map<std::string, const BackendVoice*> byIdentifier;
};

// Initialises eSpeak NG (once per process) and lists its voices.
Status LoadEspeakVoices(EspeakVoices* loaded);

// "eSpeak NG 1.51"
std::string EspeakVersion();

}  // namespace orvtts

#endif
