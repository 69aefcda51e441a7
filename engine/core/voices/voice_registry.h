// VoiceRegistry: every voice the engines can speak with, by name. Personas
// (a name, a backend voice and a mother tongue) come first, then each
// backend voice under its own name: the Flite voices ("rms", "kal16", ...),
// the HTS voice ("slt-hts") and eSpeak NG's languages ("en-us", "de", "it", ...) and voice files
// ("gmw/de"). Names compare case-insensitively.
#ifndef ORVTTS_CORE_VOICES_VOICE_REGISTRY_H
#define ORVTTS_CORE_VOICES_VOICE_REGISTRY_H

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "voices/backend_voice.h"
#include "voices/espeak/espeak_backend.h"
#include "status.h"

namespace orvtts {

// What a name resolved to: the backend voice that speaks, and the language.
struct SpeakingVoice {
  const BackendVoice* backend = nullptr;
  std::string language;  // lower case, such as "en-us"
};

// A persona: one of our own speakers over a backend voice.
struct Persona {
  const char* name;
  const char* backendVoice;
  const char* motherTongue;
};

// Narvo and Serevino, the defaults of the two engine generations.
const std::vector<Persona>& Personas();

class VoiceRegistry {
 public:
  // Loads the backends on first use; they stay loaded for the process.
  // eSpeak NG starts only when a name or a language is not found among the
  // other backends' voices: it costs a thread and tens of megabytes.
  static VoiceRegistry& Get();

  // Resolves name. With an empty language the voice speaks its mother
  // tongue; with one (such as "de" or "en_US") the voice speaks it if it can,
  // otherwise the eSpeak NG voice of that language speaks instead. Fails with
  // ErrorCode::Voice or ErrorCode::Language naming what is unknown, or with
  // the voice's own error when it cannot be prepared (a missing voice file).
  Status Find(const std::string& name, const std::string& language, SpeakingVoice* voice) const;

 private:
  VoiceRegistry();
  const BackendVoice* FindBackendVoice(const std::string& lowerName) const;
  const BackendVoice* FindEspeakLanguage(const std::string& language) const;
  // eSpeak NG's voices, started on the first call.
  const EspeakVoices& Espeak() const;

  std::vector<std::unique_ptr<BackendVoice>> flite_;
  std::unique_ptr<BackendVoice> hts_;
  mutable std::once_flag espeakStarted_;
  mutable EspeakVoices espeak_;
  mutable Status espeakStatus_;  // why eSpeak NG voices are missing, if they are
};

}  // namespace orvtts

#endif
