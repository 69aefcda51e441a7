#include "c_interface/engine_version.h"

#include <cstring>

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

void CopyTerminated(const std::string& text, char* buffer, size_t size) {
  if (size == 0) return;
  size_t length = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

}  // namespace orvtts
