#include "voices/espeak/espeak_styled_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "voices/espeak/espeak_phonemes.h"

namespace orvtts {
namespace {

struct Response {
  int value;     // the embedded command's
  double ratio;  // of the speech's length (speed) or median F0 (pitch) to the default's
};

// Measured on English and German sentences (rms of 10 ms windows above
// silence for the length, autocorrelation of 40 ms frames for F0); 175 wpm
// and pitch 50 are eSpeak NG's defaults. Below 80 wpm it speaks no slower.
// The pitch's range moves with it (EspeakRangeFor), so that the whole
// contour is multiplied, not only its base.
const Response kSpeeds[] = {{80, 0.493},  {100, 0.583}, {120, 0.692}, {140, 0.805}, {160, 0.920},
                            {175, 1.0},   {200, 1.136}, {250, 1.394}, {300, 1.665}, {350, 1.916},
                            {400, 2.199}, {450, 2.433}, {500, 2.680}, {600, 3.236}, {700, 3.769}};
const Response kPitches[] = {{0, 0.629},  {10, 0.679}, {20, 0.738}, {30, 0.814}, {40, 0.899}, {50, 1.0},
                             {60, 1.115}, {70, 1.251}, {80, 1.408}, {90, 1.574}, {99, 1.754}};

// The value whose ratio is wanted, interpolated in the log of the ratio.
template <size_t N>
int ValueFor(const Response (&table)[N], double wanted) {
  if (wanted <= table[0].ratio) return table[0].value;
  for (size_t i = 1; i < N; ++i) {
    if (wanted <= table[i].ratio) {
      double at = std::log(wanted / table[i - 1].ratio) / std::log(table[i].ratio / table[i - 1].ratio);
      return static_cast<int>(std::lround(table[i - 1].value + at * (table[i].value - table[i - 1].value)));
    }
  }
  return table[N - 1].value;
}

size_t Characters(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

void AppendCommand(int value, char letter, std::string* text) {
  *text += '\x01';
  *text += std::to_string(value);
  *text += letter;
}

// "[[" opens phoneme input: a caller's is parted by a zero-width space,
// with which eSpeak NG reads the brackets about as it reads them in plain
// text (a blank would make each a pause of its own).
std::string KeptFromPhonemeInput(const std::string& text) {
  std::string kept;
  for (size_t i = 0; i < text.size(); ++i) {
    kept += text[i];
    if (text[i] == '[' && i + 1 < text.size() && text[i + 1] == '[') kept += "\xE2\x80\x8B";
  }
  return kept;
}

Status AppendPhonemes(const std::string& ipa, std::string* text) {
  size_t at = 0;
  while (at < ipa.size()) {
    size_t end = ipa.find_first_of(" \t\n\r", at);
    if (end == std::string::npos) end = ipa.size();
    if (end > at) {
      std::string phonemes, unknown;
      if (!IpaToEspeakPhonemes(ipa.substr(at, end - at), &phonemes, &unknown)) {
        return Status::Fail(ErrorCode::Synthesis,
                            "eSpeak NG has no phoneme for \"" + unknown + "\" in the phonemes \"" + ipa + "\"");
      }
      if (!text->empty() && text->back() != ' ') *text += ' ';
      *text += "[[" + phonemes + "]] ";
    }
    at = end + 1;
  }
  return Status::Ok();
}

}  // namespace

int EspeakSpeedFor(double rate) { return ValueFor(kSpeeds, rate); }
int EspeakPitchFor(double pitch) { return ValueFor(kPitches, pitch); }
int EspeakRangeFor(double pitch) { return static_cast<int>(std::lround(std::clamp(50 * pitch, 0.0, 100.0))); }

Status MakeEspeakStyledText(const std::vector<StyledRun>& runs,
                            const std::function<std::string(const std::string&)>& lexicon, EspeakStyledText* styled) {
  std::string& text = styled->text;
  text.clear();
  styled->runs.clear();
  size_t characters = 0;
  Prosody said;
  for (const StyledRun& run : runs) {
    const size_t start = text.size();
    const Prosody& prosody = run.prosody;
    if (prosody.rate != said.rate) AppendCommand(EspeakSpeedFor(prosody.rate), 'S', &text);
    if (prosody.pitch != said.pitch) {
      AppendCommand(EspeakRangeFor(prosody.pitch), 'R', &text);
      AppendCommand(EspeakPitchFor(prosody.pitch), 'P', &text);
    }
    said = prosody;
    if (run.kind == RunKind::Phonemes) {
      Status status = AppendPhonemes(run.text, &text);
      if (!status.ok()) return status;
    } else {
      const std::string kept = KeptFromPhonemeInput(run.text);
      text += run.kind == RunKind::Text ? lexicon(kept) : kept;
    }
    styled->runs.push_back({characters, prosody.volumeDb});
    characters += Characters(text.substr(start));
  }
  return Status::Ok();
}

double EspeakVolumeAt(const EspeakStyledText& styled, size_t position) {
  double volume = 0;
  for (const EspeakStyledText::Run& run : styled.runs) {
    if (run.start > position) break;
    volume = run.volumeDb;
  }
  return volume;
}

}  // namespace orvtts
