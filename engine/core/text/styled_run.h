// StyledRun: a stretch of one utterance and how it is said. The SSML reader
// builds them (text sits below the voices), the voices say them.
#ifndef ORVTTS_CORE_TEXT_STYLED_RUN_H
#define ORVTTS_CORE_TEXT_STYLED_RUN_H

#include <string>

namespace orvtts {

// How a stretch of text is said, relative to the voice's own way (SSML prosody and emphasis).
struct Prosody {
  double rate = 1.0;      // 2.0: twice as fast (durations divided by it)
  double pitch = 1.0;     // fundamental frequency multiplied by it
  double volumeDb = 0.0;  // gain added, in dB; minus infinity: silent
  bool operator==(const Prosody&) const = default;
};

// A stretch of one utterance said one way. Text: words as a user wrote them (the user lexicon and the
// normaliser apply); Words: words the engine generated (say-as), said as written, the lexicon not applied;
// Phonemes: IPA, said as those phones (an unknown phone is an error the backend reports).
enum class RunKind { Text, Words, Phonemes };

struct StyledRun {
  std::string text;
  Prosody prosody;
  RunKind kind = RunKind::Text;
  bool operator==(const StyledRun&) const = default;
};

}  // namespace orvtts

#endif
