// Flite backend: the US English voices kal (8 kHz), kal16, rms, slt and awb
// (16 kHz).
#ifndef ORVTTS_CORE_VOICES_FLITE_FLITE_BACKEND_H
#define ORVTTS_CORE_VOICES_FLITE_FLITE_BACKEND_H

#include <memory>
#include <string>
#include <vector>

#include "voices/backend_voice.h"

namespace orvtts {

// Registers every Flite voice; call once per process.
std::vector<std::unique_ptr<BackendVoice>> LoadFliteVoices();

// "Flite 2.2"
std::string FliteVersion();

}  // namespace orvtts

#endif
