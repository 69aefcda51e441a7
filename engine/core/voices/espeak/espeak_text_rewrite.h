// EspeakTextRewrite: German and French text made into what eSpeak NG reads
// the way a caller expects, before it reads it: telephone numbers digit by
// digit (German), dates, clock times, amounts of money, common
// abbreviations and the telephone keys # and *. Numbers eSpeak NG says
// right stay digits; where a number must take a form it cannot give (an
// ordinal's case ending, a feminine "une"), ICU's spell-out rules write it.
// Every other language, and text with nothing to rewrite, comes back as it
// was. Phoneme input ([[...]]) is left alone.
#ifndef ORVTTS_CORE_VOICES_ESPEAK_ESPEAK_TEXT_REWRITE_H
#define ORVTTS_CORE_VOICES_ESPEAK_ESPEAK_TEXT_REWRITE_H

#include <string>

namespace orvtts {

// language: the eSpeak NG voice's, such as "de" or "fr-fr".
std::string RewriteForEspeak(const std::string& language, const std::string& text);

}  // namespace orvtts

#endif
