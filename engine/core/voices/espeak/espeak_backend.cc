#include "voices/espeak/espeak_backend.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include "address_space.h"
#include "voices/espeak/espeak_phonemes.h"
#include "voices/espeak/espeak_styled_text.h"
#include "voices/espeak/espeak_text_rewrite.h"
#include "voices/espeak/espeak_voice_copy.h"
#include "voices/fixed_random_sequence.h"
#include "voices/stderr_capture.h"

#ifndef ORVTTS_ESPEAK_DATA
#error "ORVTTS_ESPEAK_DATA must be defined by the build"
#endif

namespace orvtts {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string StatusText(espeak_ng_STATUS status) {
  char text[512] = "";
  espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
  return text;
}

bool ReadWhole(const std::string& path, std::string* contents) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[4096];
  size_t got;
  contents->clear();
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents->append(buffer, got);
  std::fclose(file);
  return true;
}

// Where a styled synthesis keeps its word events; null while none is
// speaking. eSpeak NG speaks in one thread.
std::vector<espeak_EVENT>* wordEvents = nullptr;

int CollectSamples(short* wav, int count, espeak_EVENT* events) {
  auto* samples = static_cast<std::vector<int16_t>*>(events->user_data);
  if (wav != nullptr && count > 0 && samples != nullptr) samples->insert(samples->end(), wav, wav + count);
  for (const espeak_EVENT* event = events; wordEvents != nullptr && event->type != espeakEVENT_LIST_TERMINATED;
       ++event) {
    if (event->type == espeakEVENT_WORD) wordEvents->push_back(*event);
  }
  return 0;
}

// What eSpeak NG's start loads (its phoneme data and tables), and the first
// voice and text it then takes without checking its allocations: within a
// few hundred KiB of 1 MiB it still crashed.
constexpr size_t kEspeakTablesBytes = 4 * 1024 * 1024;

// The voice eSpeak NG currently holds; eSpeak NG itself is process-wide.
const std::string* currentVoice = nullptr;

class EspeakVoice : public BackendVoice {
 public:
  EspeakVoice(std::string identifier, std::vector<std::string> languages, int sampleRate)
      : BackendVoice(languages.empty() ? identifier : languages.front(), "eSpeak NG", languages),
        identifier_(std::move(identifier)),
        sampleRate_(sampleRate) {}

  int sampleRate() const override { return sampleRate_; }

 protected:
  Status SynthesizeAtNativeLevel(const std::string& text, std::vector<int16_t>* samples) const override {
    const std::string said = RewriteForEspeak(name(), text);
    // The user's lexicon says some words as phonemes, [[...]].
    return Say(said, lexiconPhonemeInput() && said.find("[[") != std::string::npos, samples);
  }

  // The runs as text of the engine's own, then eSpeak NG as it was before:
  // the embedded commands leave their values in force, so its parameters
  // are set back and the voice is loaded again before the next text. Each
  // word's volume lies from its start to the next word's.
  Status SynthesizeRunsAtNativeLevel(const std::vector<StyledRun>& runs, std::vector<int16_t>* samples,
                                     std::vector<GainSpan>* volumes) const override {
    EspeakStyledText styled;
    Status status = MakeEspeakStyledText(
        runs, [this](const std::string& text) { return RewriteForEspeak(name(), Respelled(text)); }, &styled);
    if (!status.ok()) return status;
    const espeak_PARAMETER kept[] = {espeakRATE, espeakVOLUME, espeakPITCH, espeakRANGE};
    int values[std::size(kept)];
    for (size_t i = 0; i < std::size(kept); ++i) values[i] = espeak_GetParameter(kept[i], 1);
    std::vector<espeak_EVENT> words;
    wordEvents = &words;
    status = Say(styled.text, true, samples);
    wordEvents = nullptr;
    for (size_t i = 0; i < std::size(kept); ++i) espeak_SetParameter(kept[i], values[i], 0);
    currentVoice = nullptr;
    constexpr size_t kToTheEnd = std::numeric_limits<size_t>::max();
    volumes->push_back({kToTheEnd, 0.0});
    for (const espeak_EVENT& word : words) {
      const double db = EspeakVolumeAt(styled, word.text_position > 0 ? word.text_position - 1 : 0);
      if (db == volumes->back().db) continue;
      volumes->back().end = word.sample > 0 ? static_cast<size_t>(word.sample) : 0;
      volumes->push_back({kToTheEnd, db});
    }
    return status;
  }

 private:
  Status Say(const std::string& text, bool phonemeInput, std::vector<int16_t>* samples) const {
    StderrCapture espeaksOwnMessages;
    FixedRandomSequence sameNoiseEveryTime;
    if (currentVoice != &identifier_) {
      std::string why;
      if (!SelectRepeatable(&why)) {
        currentVoice = nullptr;
        return Fail("cannot load the voice: " + why, espeaksOwnMessages.Text());
      }
      currentVoice = &identifier_;
    }
    // Phoneme input ([[...]]) must be words that eSpeak NG holds.
    const std::string said = phonemeInput ? SplitLongPhonemeWords(text) : text;
    const unsigned int flags = espeakCHARS_UTF8 | (phonemeInput ? espeakPHONEMES : 0);
    espeak_ERROR result = espeak_Synth(said.c_str(), said.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, samples);
    ClearPrePauses(said);
    if (result != EE_OK) return Fail("synthesis failed", espeaksOwnMessages.Text());
    return Status::Ok();
  }

  // Three things in eSpeak NG run on from one text to the next, and the same
  // text would not give the same samples twice:
  // - the pitch "flutter", whose phase is never reset: turned off;
  // - the wave generator's count of pitch periods, never reset, which picks
  //   the periods that roughness and trills weaken: that modulation is turned
  //   off by a roughness beyond eSpeak NG's table of levels (0 to 7);
  // - a voice file's "speed", which stays in force for the voices loaded
  //   after it: every voice states its own, 100 unless its file says another.
  // The voice is loaded from such a copy of its file; without the copy the
  // voice is refused, since the same text would give other samples.
  bool SelectRepeatable(std::string* why) const {
    std::string contents;
    const char* dataPath = nullptr;
    espeak_Info(&dataPath);
    if (dataPath == nullptr) {
      *why = "eSpeak NG has no data path";
      return false;
    }
    for (const char* folder : {"/lang/", "/voices/"}) {
      if (ReadWhole(std::string(dataPath) + folder + identifier_, &contents)) break;
    }
    if (contents.empty()) {
      *why = "no voice file \"" + identifier_ + "\" in \"" + dataPath + "\"";
      return false;
    }
    return LoadVoiceCopy("speed 100\n" + contents + "\nflutter 0\nroughness 8\n", why);
  }

  // Synthesis leaves pre-pauses (before stops, fricatives, ...) in eSpeak NG's
  // phoneme list, and the pause that ends a later, shorter clause inherits the
  // one left at its place, so a text would be spoken with pauses that depend
  // on the texts before it. Translating a clause (no sound; a small fraction
  // of its synthesis) clears the pre-pauses in its places: translating the
  // text just spoken clears exactly what it left, and every text starts from
  // the same list.
  static void ClearPrePauses(const std::string& text) {
    const void* rest = text.c_str();
    while (rest != nullptr) {
      const void* before = rest;
      espeak_TextToPhonemes(&rest, espeakCHARS_UTF8, 0);
      if (rest == before) break;
    }
  }

  Status Fail(const std::string& what, const std::string& printed) const {
    return Status::Fail(ErrorCode::Synthesis, "eSpeak NG voice \"" + name() + "\": " + what +
                                                  (printed.empty() ? "" : " (" + printed + ")"));
  }

  std::string identifier_;  // the voice file, such as "gmw/de"
  int sampleRate_;
};

struct LanguageChoice {
  const BackendVoice* voice;
  int priority;  // eSpeak NG's: lower is preferred
};

}  // namespace

Status LoadEspeakVoices(EspeakVoices* loaded) {
  StderrCapture espeaksOwnMessages;
  auto failed = [&](const std::string& what) {
    std::string printed = espeaksOwnMessages.Text();
    return Status::Fail(ErrorCode::Synthesis,
                        "eSpeak NG is unavailable: " + what + (printed.empty() ? "" : " (" + printed + ")"));
  };
  // The system's data, named outright: without a path eSpeak NG would look
  // in $ESPEAK_DATA_PATH and $HOME/espeak-ng-data first, so that a directory
  // of that name wherever HOME points (".", say) would be read instead.
  struct stat data;
  if (::stat(ORVTTS_ESPEAK_DATA, &data) != 0 || !S_ISDIR(data.st_mode)) {
    return failed("no voice data in \"" ORVTTS_ESPEAK_DATA "\"");
  }
  // eSpeak NG starts a thread of its own and asserts that it started (an
  // abort, not a failure), loads its phoneme tables and then a voice: it is
  // not started without the room for all of them.
  const size_t needed = NewThreadStackBytes() + kEspeakTablesBytes;
  if (!AddressSpaceHolds(needed)) {
    return Status::Fail(ErrorCode::NoMemory, "out of memory: starting eSpeak NG needs about " +
                                                 std::to_string(needed / (1024 * 1024)) + " MiB");
  }
  espeak_ng_InitializePath(ORVTTS_ESPEAK_DATA);
  espeak_ng_ERROR_CONTEXT context = nullptr;
  espeak_ng_STATUS status = espeak_ng_Initialize(&context);
  if (status != ENS_OK) {
    espeak_ng_ClearErrorContext(&context);
    return failed(StatusText(status));
  }
  // Opens no sound output: see create_audio_device_object below.
  status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
  if (status != ENS_OK) return failed(StatusText(status));
  espeak_SetSynthCallback(CollectSamples);
  int sampleRate = espeak_ng_GetSampleRate();

  std::map<std::string, LanguageChoice> choices;
  const espeak_VOICE** listed = espeak_ListVoices(nullptr);
  for (size_t i = 0; listed != nullptr && listed[i] != nullptr; ++i) {
    const espeak_VOICE* voice = listed[i];
    if (voice->identifier == nullptr || voice->languages == nullptr) continue;
    // languages: entries of a priority byte and a NUL-terminated code, ended
    // by an empty entry.
    std::vector<std::pair<std::string, int>> declared;
    for (const char* entry = voice->languages; entry[0] != 0 && entry[1] != 0;
         entry += std::strlen(entry + 1) + 2) {
      declared.emplace_back(Lower(entry + 1), static_cast<unsigned char>(entry[0]));
    }
    std::vector<std::string> languages;
    for (const auto& [code, priority] : declared) languages.push_back(code);
    loaded->voices.push_back(std::make_unique<EspeakVoice>(voice->identifier, languages, sampleRate));
    const BackendVoice* added = loaded->voices.back().get();
    loaded->byIdentifier[Lower(voice->identifier)] = added;
    for (const auto& [code, priority] : declared) {
      auto found = choices.find(code);
      if (found == choices.end() || priority < found->second.priority) {
        choices[code] = LanguageChoice{added, priority};
      }
    }
  }
  for (const auto& [code, choice] : choices) loaded->byLanguage[code] = choice.voice;
  return Status::Ok();
}

std::string EspeakVersion() {
  const char* dataPath = nullptr;
  const char* version = espeak_Info(&dataPath);
  return std::string("eSpeak NG ") + (version != nullptr ? version : "");
}

}  // namespace orvtts

// eSpeak NG 1.51 asks its audio library (pcaudiolib) for a sound output
// whenever its output is initialised, in every mode, retrieval and
// synchronous alike and through espeak_Initialize as well: a sound-server
// client with a 64 MiB shared memory pool, a connection attempt, then the ALSA
// device. No call or mode of its interface prevents that, and the engines
// take the samples through the synthesis callback only. So the audio
// library's factory is defined here: eSpeak NG, loaded after the engine,
// binds to this one, is given no device, and opens nothing (with no device it
// plays nothing; pcaudiolib's other calls accept none).
extern "C" __attribute__((visibility("default"))) struct audio_object* create_audio_device_object(const char*,
                                                                                                 const char*,
                                                                                                 const char*) {
  return nullptr;
}
