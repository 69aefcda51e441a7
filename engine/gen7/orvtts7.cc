// Placeholder until the speaking engine lands: every operation refuses.
#include "OrvTTS7.h"

#include <cstring>

extern "C" {
TTS7Status ttsGetVersionInfo(char* buffer) {
  std::strcpy(buffer, "OrvTTS7 (no backend)");
  return 0;
}
TTS7Status ttsNewReader(TTS7Reader*, int32_t) { return TTS7_E_SYNTHESIS; }
TTS7Status ttsSetTextEncoding(TTS7Reader, int32_t) { return TTS7_E_SYNTHESIS; }
TTS7Status ttsLoadPersona(TTS7Reader, const char*, const char*, int32_t) { return TTS7_E_SYNTHESIS; }
TTS7Status ttsSetAudio(TTS7Reader, const char*, const char*, int32_t, int32_t, int32_t, const void*) { return TTS7_E_SYNTHESIS; }
TTS7Status ttsRead(TTS7Reader, const char*, int32_t, int32_t, int32_t) { return TTS7_E_SYNTHESIS; }
const char* ttsGetErrorMessage(TTS7Status) { return "no backend\n"; }
TTS7Status ttsDeleteSession(const void*) { return 0; }
}
