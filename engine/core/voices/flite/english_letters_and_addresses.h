// EnglishLettersAndAddresses: the normaliser's ELECTRONIC (web and mail
// addresses), ADDRESS (1200 Park Ave.), abbreviations (No., approx., Ltd.),
// symbols (VERBATIM: &, P&O) and LETTERS (IVR, FAQ, ID) classes.
#ifndef ORVTTS_CORE_VOICES_FLITE_ENGLISH_LETTERS_AND_ADDRESSES_H
#define ORVTTS_CORE_VOICES_FLITE_ENGLISH_LETTERS_AND_ADDRESSES_H

#include <span>

#include "voices/flite/english_token.h"

namespace orvtts::english {

// Its rules, in the order the tagger tries them.
std::span<const Rule> LetterAndAddressRules();

}  // namespace orvtts::english

#endif
