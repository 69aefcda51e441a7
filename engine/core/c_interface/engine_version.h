// The version text of an engine: our engine's name and version, and the
// backends it speaks through.
#ifndef ORVTTS_CORE_C_INTERFACE_ENGINE_VERSION_H
#define ORVTTS_CORE_C_INTERFACE_ENGINE_VERSION_H

#include <string>

namespace orvtts {

// "OrvTTS7 1.0.0 speech engine (Flite 2.2, eSpeak NG 1.51)"
std::string EngineVersionText(const std::string& engineName);

}  // namespace orvtts

#endif
