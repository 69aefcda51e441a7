// Generation-7 test engine (libOrvTTS7.so): records every call to the trace,
// fails the calls that ORVTTS_FAIL names and speaks nothing. Environment and
// trace format: engine_double.h.
//
// Readings of our own:
// - A failed call changes nothing: no handle is filled in, no destination is
//   set, no number is used.
// - A null out-parameter or version buffer fails with TTS7_E_ARGUMENT
//   instead of crashing; nothing else is checked.
// - ttsSetAudio with kind "OVTS7AudioFile" and a name sets the destination;
//   any other kind leaves the reader without one. Every successful read into
//   it creates the marker file: the name itself, or for a template that name
//   with its mark replaced by the next number ("%03d", from 001 for every
//   ttsSetAudio), the mark found as the engine finds it (DestinationName).
// - ttsRead traces the text as the engine would read it: the first length
//   bytes when length is positive (never past the terminator), else all of it.
// - ttsGetErrorMessage is traced but never fails; without ORVTTS_MESSAGE it
//   names the last failed operation, whatever the code asked for, and is
//   empty while nothing has failed.
#include <OrvTTS7.h>

#include <cstring>
#include <string>

#include "destination_name.h"
#include "engine_double.h"

using namespace engine_double;

namespace {

struct TTS7Double {
  bool fileDestination = false;
  std::string fileName;
  int nextNumber = 1;
  std::string lastFailure;
  std::string messageText;
};

// The handle handed out: the address of a static object, never dereferenced.
char readerObject;
TTS7Double state;

std::string Reader(TTS7Reader reader) { return HandleArgument(reader, &readerObject, "reader"); }

// The bytes of a text that the engine would read: length of them, or all up
// to the terminator for 0.
std::size_t ShownLength(const char* text, int32_t length) {
  if (text == nullptr) return 0;
  return length > 0 ? strnlen(text, static_cast<std::size_t>(length)) : std::strlen(text);
}

TTS7Status Failed(const char* operation, TTS7Status code) {
  state.lastFailure = operation;
  return code;
}

void ForgetDestination() {
  state.fileDestination = false;
  state.fileName.clear();
  state.nextNumber = 1;
}

// The file the next successful read fills; uses a number for a template.
std::string NextFileName() {
  const orvtts::DestinationName destination(state.fileName);
  if (!destination.numbered()) return state.fileName;
  return destination.FileFor(state.nextNumber++);
}

}  // namespace

extern "C" {

TTS7Status ttsGetVersionInfo(char* buffer) try {
  Trace("ttsGetVersionInfo");
  if (TTS7Status code = ScriptedFailure("ttsGetVersionInfo")) return Failed("ttsGetVersionInfo", code);
  if (buffer == nullptr) return Failed("ttsGetVersionInfo", TTS7_E_ARGUMENT);
  WriteVersion(buffer, TTS7_VERSION_BUFFER_SIZE, "OrvTTS7 test engine");
  return 0;
} catch (...) {
  return TTS7_E_NO_MEMORY;
}

TTS7Status ttsNewReader(TTS7Reader* reader, int32_t options) try {
  Trace("ttsNewReader(" + OutArgument(reader, "&reader") + ", " + Number(options) + ")");
  if (TTS7Status code = ScriptedFailure("ttsNewReader")) return Failed("ttsNewReader", code);
  if (reader == nullptr) return Failed("ttsNewReader", TTS7_E_ARGUMENT);
  *reader = reinterpret_cast<TTS7Reader>(&readerObject);
  return 0;
} catch (...) {
  return TTS7_E_NO_MEMORY;
}

TTS7Status ttsSetTextEncoding(TTS7Reader reader, int32_t encoding) try {
  Trace("ttsSetTextEncoding(" + Reader(reader) + ", " + Number(encoding) + ")");
  if (TTS7Status code = ScriptedFailure("ttsSetTextEncoding")) return Failed("ttsSetTextEncoding", code);
  return 0;
} catch (...) {
  return TTS7_E_NO_MEMORY;
}

TTS7Status ttsLoadPersona(TTS7Reader reader, const char* persona, const char* language, int32_t options) try {
  Trace("ttsLoadPersona(" + Reader(reader) + ", " + Quoted(persona) + ", " + Quoted(language) + ", " +
        Number(options) + ")");
  if (TTS7Status code = ScriptedFailure("ttsLoadPersona")) return Failed("ttsLoadPersona", code);
  return 0;
} catch (...) {
  return TTS7_E_NO_MEMORY;
}

TTS7Status ttsSetAudio(TTS7Reader reader, const char* kind, const char* name, int32_t sampleRate, int32_t coding,
                       int32_t channels, const void* reserved) try {
  Trace("ttsSetAudio(" + Reader(reader) + ", " + Quoted(kind) + ", " + Quoted(name) + ", " + Number(sampleRate) +
        ", " + Number(coding) + ", " + Number(channels) + ", " + PointerArgument(reserved) + ")");
  if (TTS7Status code = ScriptedFailure("ttsSetAudio")) return Failed("ttsSetAudio", code);
  ForgetDestination();
  if (kind != nullptr && std::strcmp(kind, TTS7_AUDIO_FILE) == 0 && name != nullptr) {
    state.fileDestination = true;
    state.fileName = name;
  }
  return 0;
} catch (...) {
  return TTS7_E_NO_MEMORY;
}

TTS7Status ttsRead(TTS7Reader reader, const char* text, int32_t length, int32_t fileList, int32_t flags) try {
  Trace("ttsRead(" + Reader(reader) + ", " + Quoted(text, ShownLength(text, length)) + ", " + Number(length) + ", " +
        Number(fileList) + ", " + Number(flags) + ")");
  if (TTS7Status code = ScriptedFailure("ttsRead")) return Failed("ttsRead", code);
  if (state.fileDestination) WriteMarkerFile(NextFileName());
  return 0;
} catch (...) {
  return TTS7_E_NO_MEMORY;
}

TTS7Status ttsAnnounce(TTS7Reader reader, const char* text, int32_t length, int32_t fileList) try {
  TraceLookAhead("ttsAnnounce(" + Reader(reader) + ", " + Quoted(text, ShownLength(text, length)) + ", " +
                 Number(length) + ", " + Number(fileList) + ")");
  return 0;
} catch (...) {
  return TTS7_E_NO_MEMORY;
}

TTS7Status ttsGetSynthesisThreads(TTS7Reader reader, int32_t* threads) try {
  TraceLookAhead("ttsGetSynthesisThreads(" + Reader(reader) + ", " + OutArgument(threads, "&threads") + ")");
  if (TTS7Status code = ScriptedFailure("ttsGetSynthesisThreads")) return Failed("ttsGetSynthesisThreads", code);
  if (threads == nullptr) return Failed("ttsGetSynthesisThreads", TTS7_E_ARGUMENT);
  *threads = ReportedThreads();
  return 0;
} catch (...) {
  return TTS7_E_NO_MEMORY;
}

const char* ttsGetErrorMessage(TTS7Status code) try {
  Trace("ttsGetErrorMessage(" + Number(code) + ")");
  state.messageText = FailureMessage(state.lastFailure);
  return state.messageText.c_str();
} catch (...) {
  return "";
}

TTS7Status ttsDeleteSession(const void* reserved) try {
  Trace("ttsDeleteSession(" + PointerArgument(reserved) + ")");
  if (TTS7Status code = ScriptedFailure("ttsDeleteSession")) return Failed("ttsDeleteSession", code);
  ForgetDestination();
  return 0;
} catch (...) {
  return TTS7_E_NO_MEMORY;
}

}  // extern "C"
