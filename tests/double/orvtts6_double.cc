// Generation-6 test engine (OrvTTS6.so): records every call to the trace,
// fails the calls that ORVTTS_FAIL names and speaks nothing. Environment and
// trace format: engine_double.h.
//
// Readings of our own:
// - A failed call changes nothing: no handle is filled in, no destination is
//   set, completed or forgotten.
// - A null out-parameter or version buffer fails with TTS6_E_ARGUMENT
//   instead of crashing; nothing else is checked.
// - ttsSetAudio with a null destination completes the current destination:
//   an "OrvAudioFile" destination into which a read has succeeded since it
//   was set gets its marker file. Any other destination replaces the current
//   one, whose file is abandoned; ttsDeleteSession abandons it too.
// - ttsGetError is traced but never fails; without ORVTTS_MESSAGE it names the
//   last failed operation, and is empty while nothing has failed.
#include <OrvTTS6.h>

#include <cstring>
#include <string>

#include "engine_double.h"

using namespace engine_double;

namespace {

struct TTS6Double {
  bool fileDestination = false;
  std::string fileName;
  bool readSucceeded = false;
  std::string lastFailure;
  std::string errorText;
};

// The handles handed out: addresses of static objects, never dereferenced.
char instanceObject;
char voiceObject;
TTS6Double state;

std::string Instance(TTS6Instance instance) { return HandleArgument(instance, &instanceObject, "inst"); }

TTS6Status Failed(const char* operation, TTS6Status code) {
  state.lastFailure = operation;
  return code;
}

void ForgetDestination() {
  state.fileDestination = false;
  state.fileName.clear();
  state.readSucceeded = false;
}

}  // namespace

extern "C" {

TTS6Status ttsGetVersionInfo(char* buffer) try {
  Trace("ttsGetVersionInfo");
  if (TTS6Status code = ScriptedFailure("ttsGetVersionInfo")) return Failed("ttsGetVersionInfo", code);
  if (buffer == nullptr) return Failed("ttsGetVersionInfo", TTS6_E_ARGUMENT);
  WriteVersion(buffer, TTS6_VERSION_BUFFER_SIZE, "OrvTTS6 test engine");
  return 0;
} catch (...) {
  return TTS6_E_NO_MEMORY;
}

TTS6Status ttsNewInstance(TTS6Instance* instance, const void* reserved1, const void* reserved2) try {
  Trace("ttsNewInstance(" + OutArgument(instance, "&inst") + ", " + PointerArgument(reserved1) + ", " +
        PointerArgument(reserved2) + ")");
  if (TTS6Status code = ScriptedFailure("ttsNewInstance")) return Failed("ttsNewInstance", code);
  if (instance == nullptr) return Failed("ttsNewInstance", TTS6_E_ARGUMENT);
  *instance = reinterpret_cast<TTS6Instance>(&instanceObject);
  return 0;
} catch (...) {
  return TTS6_E_NO_MEMORY;
}

TTS6Status ttsNewVoice(TTS6Voice* voice, TTS6Instance instance, const char* voiceName, uint32_t sampleRate,
                       const char* coding) try {
  Trace("ttsNewVoice(" + OutArgument(voice, "&voice") + ", " + Instance(instance) + ", " + Quoted(voiceName) +
        ", " + Number(sampleRate) + ", " + Quoted(coding) + ")");
  if (TTS6Status code = ScriptedFailure("ttsNewVoice")) return Failed("ttsNewVoice", code);
  if (voice == nullptr) return Failed("ttsNewVoice", TTS6_E_ARGUMENT);
  *voice = reinterpret_cast<TTS6Voice>(&voiceObject);
  return 0;
} catch (...) {
  return TTS6_E_NO_MEMORY;
}

TTS6Status ttsSetAudio(TTS6Instance instance, const char* destination, const char* fileName, const char* coding,
                       int32_t reserved) try {
  Trace("ttsSetAudio(" + Instance(instance) + ", " + Quoted(destination) + ", " + Quoted(fileName) + ", " +
        Quoted(coding) + ", " + Number(reserved) + ")");
  if (TTS6Status code = ScriptedFailure("ttsSetAudio")) return Failed("ttsSetAudio", code);
  if (destination == nullptr) {
    if (state.fileDestination && state.readSucceeded) WriteMarkerFile(state.fileName);
    ForgetDestination();
    return 0;
  }
  ForgetDestination();
  if (std::strcmp(destination, TTS6_AUDIO_FILE) == 0 && fileName != nullptr) {
    state.fileDestination = true;
    state.fileName = fileName;
  }
  return 0;
} catch (...) {
  return TTS6_E_NO_MEMORY;
}

TTS6Status ttsRead(TTS6Instance instance, const char* text, int32_t inputKind, int32_t readMode, int32_t reserved,
                   int32_t completion) try {
  Trace("ttsRead(" + Instance(instance) + ", " + Quoted(text) + ", " + Number(inputKind) + ", " +
        Number(readMode) + ", " + Number(reserved) + ", " + Number(completion) + ")");
  if (TTS6Status code = ScriptedFailure("ttsRead")) return Failed("ttsRead", code);
  if (state.fileDestination) state.readSucceeded = true;
  return 0;
} catch (...) {
  return TTS6_E_NO_MEMORY;
}

TTS6Status ttsAnnounce(TTS6Instance instance, const char* text, int32_t inputKind, int32_t readMode) try {
  TraceLookAhead("ttsAnnounce(" + Instance(instance) + ", " + Quoted(text) + ", " + Number(inputKind) + ", " +
                 Number(readMode) + ")");
  return 0;
} catch (...) {
  return TTS6_E_NO_MEMORY;
}

TTS6Status ttsGetSynthesisThreads(TTS6Instance instance, int32_t* threads) try {
  TraceLookAhead("ttsGetSynthesisThreads(" + Instance(instance) + ", " + OutArgument(threads, "&threads") + ")");
  if (TTS6Status code = ScriptedFailure("ttsGetSynthesisThreads")) return Failed("ttsGetSynthesisThreads", code);
  if (threads == nullptr) return Failed("ttsGetSynthesisThreads", TTS6_E_ARGUMENT);
  *threads = ReportedThreads();
  return 0;
} catch (...) {
  return TTS6_E_NO_MEMORY;
}

const char* ttsGetError(TTS6Instance instance) try {
  Trace("ttsGetError(" + Instance(instance) + ")");
  state.errorText = FailureMessage(state.lastFailure);
  return state.errorText.c_str();
} catch (...) {
  return "";
}

TTS6Status ttsDeleteSession(const void* reserved) try {
  Trace("ttsDeleteSession(" + PointerArgument(reserved) + ")");
  if (TTS6Status code = ScriptedFailure("ttsDeleteSession")) return Failed("ttsDeleteSession", code);
  ForgetDestination();
  return 0;
} catch (...) {
  return TTS6_E_NO_MEMORY;
}

}  // extern "C"
