// EnglishDatesAndTimes: the normaliser's TIME (13:00, 00:15, 9am-5pm) and
// DATE (05/11/2027, 5 Nov 2027, June 14, Mon–Sat, Tue to Thu) classes.
#ifndef ORVTTS_CORE_VOICES_FLITE_ENGLISH_DATES_AND_TIMES_H
#define ORVTTS_CORE_VOICES_FLITE_ENGLISH_DATES_AND_TIMES_H

#include <span>

#include "voices/flite/english_token.h"

namespace orvtts::english {

// Its rules, in the order the tagger tries them.
std::span<const Rule> DateAndTimeRules();

// The month that a capitalised word names, written out or abbreviated
// ("june", "november" for Nov, NOV); null for any other word.
const char* MonthOf(string_view word);

}  // namespace orvtts::english

#endif
