// FlitePhones: IPA turned into the phone set of Flite's US English lexicon
// (cmulex), with its stress: 1 on the vowel after a primary or secondary
// stress mark (cmulex keeps no secondary stress), 0 on every other vowel.
#ifndef ORVTTS_CORE_FLITE_PHONES_H
#define ORVTTS_CORE_FLITE_PHONES_H

#include <string>
#include <vector>

namespace orvtts {

// Fills *phones ("iy1", "b", "ey1") and returns true; on an IPA symbol the
// English phone set has no counterpart for, returns false with that symbol
// in *unknown.
bool IpaToFlitePhones(const std::string& ipa, std::vector<std::string>* phones, std::string* unknown);

}  // namespace orvtts

#endif
