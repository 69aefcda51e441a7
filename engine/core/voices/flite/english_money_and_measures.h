// EnglishMoneyAndMeasures: the normaliser's MONEY (£7.25, €40, $0.45, 50p,
// £2.5m) and MEASURE (18°C, 12 km, 64GB, 80 km/h) classes.
#ifndef ORVTTS_CORE_VOICES_FLITE_ENGLISH_MONEY_AND_MEASURES_H
#define ORVTTS_CORE_VOICES_FLITE_ENGLISH_MONEY_AND_MEASURES_H

#include <span>

#include "voices/flite/english_token.h"

namespace orvtts::english {

// Its rules, in the order the tagger tries them.
std::span<const Rule> MoneyAndMeasureRules();

}  // namespace orvtts::english

#endif
