// X-SAMPA, the ASCII transcription of the IPA, turned into the IPA that the
// voices' phone converters read.
#ifndef ORVTTS_CORE_TEXT_X_SAMPA_H
#define ORVTTS_CORE_TEXT_X_SAMPA_H

#include <string>
#include <string_view>

namespace orvtts {

// Writes the IPA of xSampa into *ipa and returns true; returns false with
// the first symbol it does not know in *unknown.
bool XSampaToIpa(std::string_view xSampa, std::string* ipa, std::string* unknown);

}  // namespace orvtts

#endif
