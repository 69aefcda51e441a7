/*
 * Builds one line from the caller's engine name, the build's version and what three backends
 * report; ORVTTS_VERSION must be a string literal, as it is joined to its neighbours.
 */
#include "c_interface/engine_version.h"

#include "voices/espeak/espeak_backend.h"
#include "voices/flite/flite_backend.h"
#include "voices/hts/hts_backend.h"

#ifndef ORVTTS_VERSION
#error "ORVTTS_VERSION must be defined by the build"
#endif

namespace orvtts {

std::string EngineVersionText(const std::string& engineName) {
  return engineName + " " ORVTTS_VERSION " speech engine (" + FliteVersion() + ", " +
         HtsEngineVersion() + ", " + EspeakVersion() + ")";
}

}  // namespace orvtts
