// EnglishNumbersAndCodes: the normaliser's CARDINAL (8-4), TELEPHONE
// (0845 600 789), DIGIT (call 101, PIN 4821), DECIMAL (2.4.1), the
// telephone's keys (VERBATIM: *, #, *3) and codes of capitals and digits
// (LETTERS: QX47ZT, C7, 12A).
#ifndef ORVTTS_CORE_VOICES_FLITE_ENGLISH_NUMBERS_AND_CODES_H
#define ORVTTS_CORE_VOICES_FLITE_ENGLISH_NUMBERS_AND_CODES_H

#include <span>

#include "voices/flite/english_token.h"

namespace orvtts::english {

// Its rules, in the order the tagger tries them.
std::span<const Rule> NumberAndCodeRules();

// 1½, 2¼: a whole number and a vulgar fraction.
bool IsMixedNumber(string_view text);

}  // namespace orvtts::english

#endif
