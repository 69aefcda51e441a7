#include "voices/voice_registry.h"

#include <cctype>

#include "voices/flite/flite_backend.h"
#include "voices/hts/hts_backend.h"
#include "voices/user_lexicon.h"

namespace orvtts {
namespace {

std::string Lower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// "en_US" and "EN-us" are both "en-us".
std::string LanguageCode(const std::string& text) {
  std::string code = Lower(text);
  for (char& c : code) {
    if (c == '_') c = '-';
  }
  return code;
}

}  // namespace

// slt-hts and rms are the most intelligible English voices we have; each
// persona takes one, so the two generations' defaults sound different.
// Serevino's voice speaks at 32000 Hz, generation 7's default rate.
const std::vector<Persona>& Personas() {
  static const std::vector<Persona> personas = {
      {"Narvo", "rms", "en-us"},
      {"Serevino", "slt-hts", "en-us"},
  };
  return personas;
}

VoiceRegistry& VoiceRegistry::Get() {
  static VoiceRegistry registry;
  return registry;
}

// The user's lexicon is read before the first voice is made (the engines
// refuse an instance when it cannot be), and given to every voice before it
// first speaks.
VoiceRegistry::VoiceRegistry() : flite_(LoadFliteVoices()), hts_(MakeHtsVoice(DefaultHtsVoicePath())) {
  LoadUserLexicon();
  std::vector<BackendVoice*> english{hts_.get()};
  for (auto& voice : flite_) english.push_back(voice.get());
  GiveLexicon(english);
}

const EspeakVoices& VoiceRegistry::Espeak() const {
  std::call_once(espeakStarted_, [this] {
    espeakStatus_ = LoadEspeakVoices(&espeak_);
    std::vector<BackendVoice*> voices;
    for (auto& voice : espeak_.voices) voices.push_back(voice.get());
    GiveLexicon(voices);
  });
  return espeak_;
}

const BackendVoice* VoiceRegistry::FindBackendVoice(const std::string& lowerName) const {
  for (const auto& voice : flite_) {
    if (voice->name() == lowerName) return voice.get();
  }
  if (hts_->name() == lowerName) return hts_.get();
  const EspeakVoices& espeak = Espeak();
  auto byLanguage = espeak.byLanguage.find(lowerName);
  if (byLanguage != espeak.byLanguage.end()) return byLanguage->second;
  auto byIdentifier = espeak.byIdentifier.find(lowerName);
  if (byIdentifier != espeak.byIdentifier.end()) return byIdentifier->second;
  return nullptr;
}

// "de-at" falls back to "de" when eSpeak NG has no voice of its own for it.
const BackendVoice* VoiceRegistry::FindEspeakLanguage(const std::string& language) const {
  const EspeakVoices& espeak = Espeak();
  std::string code = language;
  for (;;) {
    auto found = espeak.byLanguage.find(code);
    if (found != espeak.byLanguage.end()) return found->second;
    size_t dash = code.rfind('-');
    if (dash == std::string::npos || dash == 0) return nullptr;
    code.resize(dash);
  }
}

Status VoiceRegistry::Find(const std::string& name, const std::string& language,
                           SpeakingVoice* voice) const {
  std::string lowerName = Lower(name);
  const BackendVoice* own = nullptr;
  std::string motherTongue;
  for (const Persona& persona : Personas()) {
    if (Lower(persona.name) == lowerName) {
      own = FindBackendVoice(persona.backendVoice);
      motherTongue = persona.motherTongue;
    }
  }
  if (own == nullptr) {
    own = FindBackendVoice(lowerName);
    if (own != nullptr) motherTongue = own->languages().empty() ? "" : own->languages().front();
  }
  // Where eSpeak NG could not start for want of memory, a name it may hold
  // is not unknown: the run is out of memory.
  if (own == nullptr && espeakStatus_.code() == ErrorCode::NoMemory) return espeakStatus_;
  if (own == nullptr) {
    std::string message = "unknown voice or persona " + Quoted(name);
    if (!espeakStatus_.ok() && !espeakStatus_.message().empty()) {
      message += " (" + espeakStatus_.message().substr(0, espeakStatus_.message().size() - 1) + ")";
    }
    return Status::Fail(ErrorCode::Voice, message);
  }
  voice->backend = own;
  voice->language = motherTongue;
  if (language.empty()) return own->Prepare();

  std::string code = LanguageCode(language);
  voice->language = code;
  if (own->Speaks(code)) return own->Prepare();
  const BackendVoice* standIn = FindEspeakLanguage(code);
  if (standIn == nullptr) {
    if (espeakStatus_.code() == ErrorCode::NoMemory) return espeakStatus_;
    return Status::Fail(ErrorCode::Language, "unknown language " + Quoted(language) + " for voice " + Quoted(name));
  }
  voice->backend = standIn;
  return standIn->Prepare();
}

}  // namespace orvtts
