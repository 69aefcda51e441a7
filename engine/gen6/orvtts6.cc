// Placeholder until the speaking engine lands: every operation refuses.
#include "OrvTTS6.h"

#include <cstring>

extern "C" {
TTS6Status ttsGetVersionInfo(char* buffer) {
  std::strcpy(buffer, "OrvTTS6 (no backend)");
  return 0;
}
TTS6Status ttsNewInstance(TTS6Instance*, const void*, const void*) { return TTS6_E_SYNTHESIS; }
TTS6Status ttsNewVoice(TTS6Voice*, TTS6Instance, const char*, uint32_t, const char*) { return TTS6_E_SYNTHESIS; }
TTS6Status ttsSetAudio(TTS6Instance, const char*, const char*, const char*, int32_t) { return TTS6_E_SYNTHESIS; }
TTS6Status ttsRead(TTS6Instance, const char*, int32_t, int32_t, int32_t, int32_t) { return TTS6_E_SYNTHESIS; }
const char* ttsGetError(TTS6Instance) { return "no backend\n"; }
TTS6Status ttsDeleteSession(const void*) { return 0; }
}
