// HTS backend: Debian's HTS voice cmu_us_slt_arctic_hts, under the name
// "slt-hts", spoken by the hts_engine library from the full-context labels
// that Flite's English front end gives, at the voice's own 32000 Hz.
#ifndef ORVTTS_CORE_VOICES_HTS_HTS_BACKEND_H
#define ORVTTS_CORE_VOICES_HTS_HTS_BACKEND_H

#include <memory>
#include <string>

#include "voices/backend_voice.h"

namespace orvtts {

// Where Debian's festvox-us-slt-hts installs the voice (a build setting).
const char* DefaultHtsVoicePath();

// The voice over the voice file at path. Nothing is read yet: every thread
// that speaks with it loads its own hts_engine from the file once, on
// Prepare or its first text, and a missing or unreadable file fails that
// call with a message naming the file.
std::unique_ptr<BackendVoice> MakeHtsVoice(const std::string& path);

// "hts_engine API 1.10"
std::string HtsEngineVersion();

}  // namespace orvtts

#endif
