// The floor of a batch: a backend voice, loaded once, speaking every line of a
// file in-process and keeping nothing. No engine, no resampling, no file: what
// the batch programs cannot go below.
//
//   backend_floor flite VOICE FILE    VOICE: kal, kal16, rms, slt or awb
//   backend_floor espeak VOICE FILE   VOICE: an eSpeak NG voice, such as en
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "voices/flite/flite_undeclared.h"

namespace {

// The lines as the programs speak them: without line ends, empty ones left out.
bool ReadLines(const char* path, std::vector<std::string>* lines) {
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return false;
  char line[1024];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    line[std::strcspn(line, "\n")] = '\0';
    if (line[0] != '\0') lines->push_back(line);
  }
  std::fclose(file);
  return true;
}

cst_voice* RegisterFliteVoice(const std::string& name) {
  struct Entry {
    const char* name;
    cst_voice* (*registerVoice)(const char*);
  };
  static const Entry kVoices[] = {{"kal", register_cmu_us_kal},
                                  {"kal16", register_cmu_us_kal16},
                                  {"rms", register_cmu_us_rms},
                                  {"slt", register_cmu_us_slt},
                                  {"awb", register_cmu_us_awb}};
  for (const Entry& entry : kVoices) {
    if (name == entry.name) return entry.registerVoice(nullptr);
  }
  return nullptr;
}

bool SpeakWithFlite(const std::string& voiceName, const std::vector<std::string>& lines) {
  flite_init();
  cst_voice* voice = RegisterFliteVoice(voiceName);
  if (voice == nullptr) return false;
  for (const std::string& line : lines) delete_wave(flite_text_to_wave(line.c_str(), voice));
  return true;
}

int DropSamples(short*, int, espeak_EVENT*) { return 0; }

bool SpeakWithEspeak(const std::string& voiceName, const std::vector<std::string>& lines) {
  espeak_ng_InitializePath(nullptr);
  espeak_ng_ERROR_CONTEXT context = nullptr;
  if (espeak_ng_Initialize(&context) != ENS_OK) return false;
  if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) return false;
  espeak_SetSynthCallback(DropSamples);
  if (espeak_ng_SetVoiceByName(voiceName.c_str()) != ENS_OK) return false;
  for (const std::string& line : lines) {
    if (espeak_Synth(line.c_str(), line.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr) !=
        EE_OK) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4 || (std::strcmp(argv[1], "flite") != 0 && std::strcmp(argv[1], "espeak") != 0)) {
    std::fprintf(stderr, "usage: %s flite|espeak VOICE FILE\n", argv[0]);
    return 2;
  }
  std::vector<std::string> lines;
  if (!ReadLines(argv[3], &lines)) {
    std::fprintf(stderr, "cannot read %s\n", argv[3]);
    return 1;
  }
  bool spoken = std::strcmp(argv[1], "flite") == 0 ? SpeakWithFlite(argv[2], lines) : SpeakWithEspeak(argv[2], lines);
  if (!spoken) {
    std::fprintf(stderr, "%s voice %s cannot speak\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
