/*
 * Recognises dates, clock times, opening hours and weekdays in the tokens of an English text and
 * turns them into the words to be said. The work is laid out as pairs in kRules: a test that looks
 * at a token and its neighbours, and a function that adds the words to a Words. Both read the
 * token afresh through the same small parsers, and the second does not check the result again, so
 * it may run only where its test held. Whether a numeric date puts the day first depends on the
 * locale and on British signs in the whole sentence.
 */
#include "voices/flite/english_dates_and_times.h"

namespace orvtts::english {
namespace {

// ---- months and days of the week ----

struct Month {
  const char* written;  // lower case, as abbreviated
  const char* name;
};
// A month may have several rows, as September has; MonthOf accepts either column. May is its own
// abbreviation.
const Month kMonths[] = {
    {"jan", "january"},  {"feb", "february"}, {"mar", "march"},     {"apr", "april"},   {"may", "may"},
    {"jun", "june"},     {"jul", "july"},     {"aug", "august"},    {"sep", "september"},
    {"sept", "september"}, {"oct", "october"}, {"nov", "november"}, {"dec", "december"},
};
// In calendar order, indexed by the month's number less one.
const char* const kMonthNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                   "july",    "august",   "september", "october", "november", "december"};

// A month written in full is not an abbreviation, and so "May" never is: its short and full forms
// are the same.
bool IsMonthAbbreviation(string_view word) {
  const char* month = MonthOf(word);
  return month != nullptr && !SameNoCase(word, month);
}

struct Weekday {
  const char* written;
  const char* name;
};
const Weekday kWeekdays[] = {
    {"mon", "monday"},    {"tue", "tuesday"},  {"tues", "tuesday"}, {"wed", "wednesday"}, {"thu", "thursday"},
    {"thur", "thursday"}, {"thurs", "thursday"}, {"weds", "wednesday"}, {"fri", "friday"}, {"sat", "saturday"},  {"sun", "sunday"},
};
const char* WeekdayOf(string_view word) {
  // The capital is required because "sat", "sun" and "wed" are also ordinary words.
  if (!IsCapitalised(word)) return nullptr;
  for (const Weekday& day : kWeekdays) {
    if (SameNoCase(word, day.written) || SameNoCase(word, day.name)) return day.name;
  }
  return nullptr;
}

// ---- TIME ----

// "13:00", "00:15" and "24:00": the hours Flite reads short or not at all.
struct Clock {
  // Views into the token's text, not copies: a Clock must not outlive that text.
  string_view hour;
  string_view minute;
  bool valid = false;
};
Clock MakeClock(string_view hour, string_view minute) {
  Clock clock{hour, minute};
  int value = Value(hour);
  // 24 is an hour only as 24:00, the end of the day: 24:30 is refused, and so are 9:60 and 9:5.
  clock.valid = IsDigits(hour) && IsDigits(minute) && minute.size() == 2 && Value(minute) < 60 &&
                (value < 24 || (value == 24 && minute == "00"));
  return clock;
}
Clock ReadClock(string_view text) {
  size_t colon = text.find(':');
  // The colon must follow one or two characters. All the rest counts as the minute, so 13:00-17:00
  // is no single clock time: its minute would be "00-17:00", which is not two digits.
  if (colon == string_view::npos || colon == 0 || colon > 2) return Clock{};
  return MakeClock(text.substr(0, colon), text.substr(colon + 1));
}

bool IsTwentyFourHourTime(const Context& context) {
  Clock clock = ReadClock(context.name);
  if (!clock.valid) return false;
  int hour = Value(clock.hour);
  // From 13 on only full hours are taken, so 13:00 matches and 13:30 does not; after midnight any
  // minute is, as in 00:15.
  return hour == 0 || (hour >= 13 && clock.minute == "00");
}

void SayTwentyFourHourTime(const Context& context, Words* words) {
  Clock clock = ReadClock(context.name);
  int hour = Value(clock.hour);
  // 13:00 becomes "thirteen hundred". Hours 0 and 24 go on below: 00:00 and 24:00 are "midnight",
  // 00:15 is "twelve fifteen a m".
  if (hour != 0 && hour != 24) {
    words->Number(clock.hour);
    words->Add("hundred");
    return;
  }
  if (clock.minute == "00") {
    words->Add("midnight");
    return;
  }
  words->Add("twelve");
  words->TwoDigits(clock.minute);
  words->Letters("am");
}

// 9am-5pm, 9:30am-1pm
struct HourOfDay {
  string_view hour;
  string_view minute;
  string_view half;  // "am", "pm"
  bool valid = false;
};
HourOfDay ReadHourOfDay(string_view text) {
  HourOfDay at;
  if (text.size() < 3) return at;
  // Cuts the text from its end: 9:30am gives the half "am", then the hour "9" and the minute "30".
  // The size test above leaves at least one character for the hour.
  at.half = text.substr(text.size() - 2);
  if (!SameNoCase(at.half, "am") && !SameNoCase(at.half, "pm")) return at;
  text.remove_suffix(2);
  size_t separator = text.find_first_of(":.");
  at.hour = text.substr(0, separator);
  if (separator != string_view::npos) at.minute = text.substr(separator + 1);
  int hour = Value(at.hour);
  // The hour is on the twelve-hour clock, so 13pm is refused. A separator must have two digits
  // after it: 9:3am is refused, while 9am needs no minute at all.
  at.valid = hour >= 1 && hour <= 12 && at.hour.size() <= 2 &&
             (separator == string_view::npos || (at.minute.size() == 2 && Value(at.minute) < 60));
  return at;
}

bool IsHourRange(const Context& context) {
  string_view from, to;
  // Both ends need their own am or pm; 9-5pm does not match, as "9" alone is no HourOfDay.
  return SplitRange(context.name, &from, &to) && ReadHourOfDay(from).valid && ReadHourOfDay(to).valid;
}

void SayHourOfDay(const HourOfDay& at, Words* words) {
  words->Number(at.hour);
  // A full hour is said without its minutes: 9:00am is "nine a m", just like 9am.
  if (!at.minute.empty() && at.minute != "00") words->TwoDigits(at.minute);
  words->Letters(at.half);
}

void SayHourRange(const Context& context, Words* words) {
  string_view from, to;
  SplitRange(context.name, &from, &to);
  SayHourOfDay(ReadHourOfDay(from), words);
  words->Add("to");
  SayHourOfDay(ReadHourOfDay(to), words);
}

// 9:00-17:00, 08:00-20:00, 0900-1700, 9:30-5:30: a range of clock times.
struct ClockRange {
  Clock from;
  Clock to;
  bool twentyFourHour = false;  // 17:00, 08:00, 0900, not 9:00-5:00
  bool valid = false;
};
// Reads both ends as h:mm or hh:mm, or else both as four bare digits. A mixture of the two forms
// is not valid.
ClockRange ReadClockRange(string_view text) {
  ClockRange range;
  string_view from, to;
  if (!SplitRange(text, &from, &to)) return range;
  range.from = ReadClock(from);
  range.to = ReadClock(to);
  // Four digits each, one at least with a leading zero: 1200-1500 may be a quantity.
  if (!range.from.valid && from.size() == 4 && to.size() == 4 && (from[0] == '0' || to[0] == '0')) {
    // 0900-1700 is cut into 09 and 00, 17 and 00; MakeClock still checks them, so 0900-1775 fails.
    range.from = MakeClock(from.substr(0, 2), from.substr(2));
    range.to = MakeClock(to.substr(0, 2), to.substr(2));
  }
  range.valid = range.from.valid && range.to.valid;
  // One end is enough to put the whole range on the twenty-four-hour clock: 9:00-17:00 is there
  // because of its 17, 08:00-11:00 because of its leading zero. In 9:00-5:00 neither end shows it.
  for (const Clock& clock : {range.from, range.to}) {
    int hour = Value(clock.hour);
    range.twentyFourHour = range.twentyFourHour || hour == 0 || hour >= 13 || (clock.hour.size() == 2 && clock.hour[0] == '0');
  }
  return range;
}

bool IsClockRange(const Context& context) { return ReadClockRange(context.name).valid; }

// 9:30-5:30, 9:00-5:00: "nine thirty", "five".
void SayClock(const Clock& clock, Words* words) {
  words->Number(clock.hour);
  if (clock.minute != "00") words->TwoDigits(clock.minute);
}

// 08:00-20:00, 9:00-17:30: hours of opening on the twenty-four-hour clock,
// as a caller says them, "eight a m to eight p m", "noon", "midnight".
void SayTwelveHourClock(const Clock& clock, Words* words) {
  int hour = Value(clock.hour);
  bool round = clock.minute == "00";
  if ((hour == 0 || hour == 24) && round) {
    words->Add("midnight");
    return;
  }
  if (hour == 12 && round) {
    words->Add("noon");
    return;
  }
  // Two digits and the terminating zero that the initialiser leaves in the third place.
  char twelveHour[3] = {};
  // 17 gives 5, and both 0 and 12 give 12, so 00:30 is "twelve thirty a m" and 12:30 "twelve
  // thirty p m". 24 does not get this far, being valid only as 24:00.
  int said = hour % 12 == 0 ? 12 : hour % 12;
  twelveHour[0] = static_cast<char>('0' + said / 10);
  twelveHour[1] = static_cast<char>('0' + said % 10);
  words->Number(twelveHour);
  if (!round) words->TwoDigits(clock.minute);
  words->Letters(hour < 12 ? "am" : "pm");
}

void SayClockRange(const Context& context, Words* words) {
  ClockRange range = ReadClockRange(context.name);
  // Both ends are said in the same manner. 9:00-5:00 is "nine to five", with no half of the day
  // because the text does not tell it; 9:00-17:30 is "nine a m to five thirty p m".
  if (!range.twentyFourHour) {
    SayClock(range.from, words);
    words->Add("to");
    SayClock(range.to, words);
    return;
  }
  SayTwelveHourClock(range.from, words);
  words->Add("to");
  SayTwelveHourClock(range.to, words);
}

// 24/7: round the clock.
bool IsRoundTheClock(const Context& context) { return context.name == "24/7"; }
void SayRoundTheClock(const Context&, Words* words) { SayWords("twenty four seven", words); }

// 9am, 9:30, 9am-1pm, 08:00-20:00, noon: a time of day, as beside a day.
bool IsTimeOfDay(string_view text) {
  // Takes plain text rather than a Context, so that a weekday's test can try the tokens on either
  // side of it.
  string_view from, to;
  return ReadClock(text).valid || ReadHourOfDay(text).valid || ReadClockRange(text).valid ||
         (SplitRange(text, &from, &to) && ReadHourOfDay(from).valid && ReadHourOfDay(to).valid) ||
         SameNoCase(text, "noon") || SameNoCase(text, "midnight");
}

// ---- DATE ----

bool IsYear(string_view text) { return text.size() == 4 && IsDigits(text) && text[0] != '0'; }

// Years as said: "twenty twenty seven", "two thousand five", "nineteen hundred".
void SayYear(string_view year, Words* words) {
  // Two digits come from a date with a short year, such as 05/11/27.
  if (year.size() == 2) {
    words->TwoDigits(year);
    return;
  }
  int value = Value(year);
  // 2000 and 2001 to 2009 are said as one number. Other years are split into halves: 2027 is 20
  // and 27, 1900 is 19 and "hundred".
  if (value % 1000 == 0 || (value > 2000 && value < 2010)) {
    words->Number(year);
    return;
  }
  words->Number(year.substr(0, 2));
  if (year.substr(2) == "00") {
    words->Add("hundred");
  } else {
    words->TwoDigits(year.substr(2));
  }
}

// Needs a day from 1 to 31 and a month from 1 to 12, since the month indexes kMonthNames
// unchecked. June 4 is "the fourth of june" in British use and "june fourth" otherwise; an empty
// year is left out.
void SayDayOfMonth(bool british, int day, int month, string_view year, Words* words) {
  char digits[3] = {static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10), '\0'};
  if (british) {
    words->Add("the");
    words->Ordinal(digits);
    words->Add("of");
    words->Add(kMonthNames[month - 1]);
  } else {
    words->Add(kMonthNames[month - 1]);
    words->Ordinal(digits);
  }
  if (!year.empty()) SayYear(year, words);
}

// 05/11/2027, 5-11-27, 5.11.2027, 2027-11-05: day, month and year.
struct NumericDate {
  // The two numbers in the order written. With the year first they are month and day; otherwise
  // which is which stays open until SayDate decides.
  int first = 0;
  int second = 0;
  string_view year;
  bool yearFirst = false;
  bool valid = false;
};
NumericDate ReadNumericDate(string_view text) {
  NumericDate date;
  string_view parts[3];
  char separator = 0;
  for (int i = 0; i < 3; ++i) {
    size_t end = text.find_first_of("/-.");
    // Exactly two separators: the first two parts must end at one and the third must not, so 5/11
    // and 5/11/27/3 both fail here.
    if ((end == string_view::npos) != (i == 2)) return date;
    if (i < 2) {
      // Both separators must be the same character, so 5/11-2027 is no date.
      if (separator != 0 && text[end] != separator) return date;
      separator = text[end];
    }
    parts[i] = text.substr(0, end);
    text.remove_prefix(end == string_view::npos ? text.size() : end + 1);
  }
  for (string_view part : parts) {
    if (!IsDigits(part)) return date;
  }
  // Only hyphens allow the year first: 2027-11-05 is read this way, 2027/11/05 is not and fails
  // the length test below.
  if (IsYear(parts[0]) && separator == '-' && parts[1].size() <= 2 && parts[2].size() <= 2) {
    date.yearFirst = true;
    date.year = parts[0];
    date.first = Value(parts[1]);   // month
    date.second = Value(parts[2]);  // day
    date.valid = date.first >= 1 && date.first <= 12 && date.second >= 1 && date.second <= 31;
    return date;
  }
  // A year of two digits counts only after slashes: 5/11/27 is a date, 5.11.27 is not.
  bool shortYearAllowed = separator == '/';
  if (parts[0].size() > 2 || parts[1].size() > 2 || !(IsYear(parts[2]) || (shortYearAllowed && parts[2].size() == 2))) {
    return date;
  }
  date.first = Value(parts[0]);
  date.second = Value(parts[1]);
  date.year = parts[2];
  // One of the two numbers has to be able to be the month: 25/12 and 12/25 pass, 25/13 does not.
  // SayDate relies on this for a month within 1 to 12.
  date.valid = date.first >= 1 && date.second >= 1 && date.first <= 31 && date.second <= 31 &&
               (date.first <= 12 || date.second <= 12);
  return date;
}

// 3/10, 03/10: a day and a month without a year, as after a day of the week.
NumericDate ReadShortDate(string_view text) {
  NumericDate date;
  size_t slash = text.find('/');
  // One or two characters before the slash and no more than two after it, which keeps out 24/365.
  // The year stays empty, and SayDayOfMonth then says none.
  if (slash == string_view::npos || slash == 0 || slash > 2 || text.size() - slash - 1 > 2) return date;
  date.first = Value(text.substr(0, slash));
  date.second = Value(text.substr(slash + 1));
  date.valid = date.first >= 1 && date.second >= 1 && date.first <= 31 && date.second <= 31 &&
               (date.first <= 12 || date.second <= 12);
  return date;
}

bool IsNumericDate(const Context& context) { return ReadNumericDate(context.name).valid; }

// ---- where a line is from ----

// SW1A 1AA, M1 1AE: the two halves of a British postcode.
bool IsPostcodeOutward(string_view text) {
  size_t letters = 0;
  while (letters < text.size() && IsUpper(text[letters])) ++letters;
  // One or two letters, then one or two characters more: SW1A is "SW" and "1A", M1 is "M" and "1".
  // The lower bound makes sure that rest[0] exists.
  if (letters < 1 || letters > 2 || text.size() < letters + 1 || text.size() > letters + 2) return false;
  string_view rest = text.substr(letters);
  return IsDigit(rest[0]) && (rest.size() == 1 || IsDigit(rest[1]) || IsUpper(rest[1]));
}
bool IsPostcodeInward(string_view text) {
  return text.size() == 3 && IsDigit(text[0]) && IsUpper(text[1]) && IsUpper(text[2]);
}

// 020 7946 0000, 07700 900123, 0800 111 999: a British number, ten or
// eleven digits after a leading zero (American numbers have none).
bool IsBritishTelephoneNumber(const cst_item* first) {
  string_view name = Feature(first, "name");
  // The number must begin in this token with one zero and then another digit; a start of 00 is
  // refused.
  if (name.size() < 3 || name[0] != '0' || name[1] == '0' || !IsDigits(name)) return false;
  size_t digits = name.size();
  // Adds up the groups that follow: 020 7946 0000 gives 3, 7 and then 11 digits. It stops at
  // punctuation, at a token that is not all digits or has more than six, at the end, or once there
  // are eleven.
  for (const cst_item* item = first; digits < 11 && Feature(item, "punc").empty() && item_next(item) != nullptr;) {
    item = item_next(item);
    string_view group = Feature(item, "name");
    if (!IsDigits(group) || group.size() > 6) break;
    digits += group.size();
  }
  return digits == 10 || digits == 11;
}

// Pounds or pence, a British body or test, a British telephone number or
// postcode, a date that only the day first can mean (25/12/2027, Fri 20/12).
bool IsBritishSign(const cst_item* token) {
  string_view name = Feature(token, "name");
  if (name.find("\xC2\xA3") != string_view::npos || name == "+44" ||
      IsWordIn(name, {"gbp", "nhs", "hmrc", "dvla", "dwp", "a&e", "mot"})) {
    return true;
  }
  NumericDate date = ReadNumericDate(name);
  // A bare 20/12 could be a fraction, so it is read as a date only straight after a day of the
  // week.
  if (!date.valid && item_prev(token) != nullptr && WeekdayOf(Feature(item_prev(token), "name")) != nullptr) {
    date = ReadShortDate(name);
  }
  if (date.valid && !date.yearFirst && date.first > 12) return true;
  // For an empty name size() - 1 wraps round to the largest size_t, which substr takes as "to the
  // end"; amount is then empty and the size test below fails.
  string_view amount = name.substr(0, name.size() - 1);
  if (name.size() > 1 && name.back() == 'p' && IsDigit(name[0]) && IsNumber(amount)) return true;
  // The two halves of a postcode are two tokens, with no punctuation between them.
  const cst_item* next = item_next(token);
  if (next != nullptr && Feature(token, "punc").empty() && IsPostcodeOutward(name) &&
      IsPostcodeInward(Feature(next, "name"))) {
    return true;
  }
  return IsBritishTelephoneNumber(token);
}

// Whether the token's sentence is British, or the locale is: there a
// numeric date puts its day first, and is said "the fourth of June".
bool InBritishSentence(const Context& context) {
  // The locale settles it without a search. Otherwise the tokens are searched from the first to
  // the last, so a sign that comes after the date counts as much as one before it.
  if (context.locale == EnglishLocale::Britain) return true;
  const cst_item* first = context.token;
  while (item_prev(first) != nullptr) first = item_prev(first);
  for (const cst_item* item = first; item != nullptr; item = item_next(item)) {
    if (IsBritishSign(item)) return true;
  }
  return false;
}

void SayDate(const Context& context, const NumericDate& date, Words* words) {
  // This order holds as it stands for a date with its year first; the others are sorted out below.
  int day = date.second;
  int month = date.first;
  bool british = InBritishSentence(context);
  if (!date.yearFirst) {
    bool dayFirst = british;
    // Where the locale's order cannot be meant, the other one is.
    if (dayFirst ? date.second > 12 : date.first > 12) dayFirst = !dayFirst;
    // 05/11/2027 is the fifth of November in a British sentence and May the eleventh in another.
    // 12/25/2027 in a British one has 25 where the month should be, so the order is turned round;
    // the words still follow British use.
    day = dayFirst ? date.first : date.second;
    month = dayFirst ? date.second : date.first;
  }
  SayDayOfMonth(british, day, month, date.year, words);
}

void SayNumericDate(const Context& context, Words* words) { SayDate(context, ReadNumericDate(context.name), words); }

// 2025/26, 2025-26: a year that runs into the next (a tax or school year).
bool IsYearSpan(const Context& context) {
  string_view name = context.name;
  // The length is tested first, so the fixed positions that follow lie within the name.
  if (name.size() != 7 || (name[4] != '/' && name[4] != '-') || !IsYear(name.substr(0, 4))) return false;
  int next = Value(name.substr(5));
  // The second part must be the very next year: 2025/26 passes, as 2026 % 100 is 26, while 2025/27
  // does not.
  return next > 0 && next == (Value(name.substr(0, 4)) + 1) % 100;
}
void SayYearSpan(const Context& context, Words* words) {
  SayYear(context.name.substr(0, 4), words);
  words->Add("to");
  words->TwoDigits(context.name.substr(5));
}

// "5", "05", "5th" before or after a month.
int DayNumber(string_view text) {
  // Takes off one ending, whichever it is, without comparing it with the number. The result is -1
  // for what is no day, such as 32nd, so callers test for more than 0.
  for (const char* suffix : {"st", "nd", "rd", "th"}) {
    if (EndsWith(text, suffix) && text.size() > 2) {
      text.remove_suffix(2);
      break;
    }
  }
  int day = text.size() <= 2 ? Value(text) : -1;
  return day >= 1 && day <= 31 ? day : -1;
}

// 14 June, 5 Nov 2027: "the fourteenth of".
bool IsRangeWord(string_view word) { return IsWordIn(word, {"to", "-", "and", "&", "through", "till", "until", "or"}); }

// 25 and 26 December: the first day of two before a month.
bool IsFirstOfTwoDays(const Context& context) {
  // Looks three tokens ahead: the joining word, the second day and the month. Punctuation after
  // the joining word or the second day breaks the pattern.
  Neighbour joining = context.next();
  return DayNumber(context.name) > 0 && context.joinsNext() && joining.punc.empty() &&
         (SameNoCase(joining.name, "and") || SameNoCase(joining.name, "or") || SameNoCase(joining.name, "to")) &&
         DayNumber(context.next(2).name) > 0 && context.next(2).punc.empty() && MonthOf(context.next(3).name) != nullptr;
}

bool IsDayBeforeMonth(const Context& context) {
  return DayNumber(context.name) > 0 &&
         ((context.joinsNext() && MonthOf(context.next().name) != nullptr) || IsFirstOfTwoDays(context));
}
// For "25 and 26 December" this runs once for each day. The 25 gives "the twenty fifth" without
// "of", as the month does not follow it yet; the 26 gives "twenty sixth of" without "the".
void SayDayBeforeMonth(const Context& context, Words* words) {
  // Written anew from the number, so that 5, 05 and 5th all reach Ordinal as "05".
  char digits[3] = {};
  int day = DayNumber(context.name);
  digits[0] = static_cast<char>('0' + day / 10);
  digits[1] = static_cast<char>('0' + day % 10);
  // "the twenty fifth and twenty sixth of December"
  Neighbour before = context.prev();
  bool secondDay = before.present && before.punc.empty() && DayNumber(context.prev(2).name) > 0 &&
                   context.prev(2).punc.empty() && IsRangeWord(before.name);
  // No second "the" where the text already has one, as in "the 5 June".
  if (!SameNoCase(before.name, "the") && !secondDay) words->Add("the");
  words->Ordinal(digits);
  if (!IsFirstOfTwoDays(context)) words->Add("of");
}

// June 14, Nov 5: "fifth".
bool IsDayAfterMonth(const Context& context) {
  // Digits alone: a day written 5th already has its ending and is not taken here.
  return IsDigits(context.name) && DayNumber(context.name) > 0 && context.joinsPrevious() &&
         MonthOf(context.prev().name) != nullptr;
}
void SayDayAfterMonth(const Context& context, Words* words) {
  words->Ordinal(context.name);
}

// Nov, Sept. beside a day or a year.
bool IsMonthAbbreviationInDate(const Context& context) {
  if (!IsMonthAbbreviation(context.name)) return false;
  Neighbour before = context.prev();
  Neighbour after = context.next();
  // Punctuation after the token before breaks the link to it, so in "on the 5, Nov" the 5 does not
  // count. The abbreviation's own full stop does not matter for what follows: "Nov. 5" is a date.
  bool dayBefore = before.present && before.punc.empty() && DayNumber(before.name) > 0;
  bool dayOrYearAfter = after.present && (DayNumber(after.name) > 0 || IsYear(after.name));
  return dayBefore || dayOrYearAfter;
}
void SayMonthAbbreviation(const Context& context, Words* words) {
  words->Add(MonthOf(context.name));
  DropPeriod(context, true);
}

// Mon-Sat, Tue–Thu
bool IsWeekdayRange(const Context& context) {
  string_view from, to;
  // WeekdayOf takes short and full names alike, so Mon-Saturday matches as well.
  return SplitRange(context.name, &from, &to) && WeekdayOf(from) != nullptr && WeekdayOf(to) != nullptr;
}
void SayWeekdayRange(const Context& context, Words* words) {
  string_view from, to;
  SplitRange(context.name, &from, &to);
  words->Add(WeekdayOf(from));
  words->Add("to");
  words->Add(WeekdayOf(to));
}

// Words that put a day of the week after them: on Sat, from Mon, until Thu.
bool IsBeforeWeekday(string_view word) {
  return IsWordIn(word, {"on", "from", "until", "till", "by", "every", "this", "next", "last", "each"});
}

// Tues, Thurs, Weds: abbreviations that are no English word are the day
// wherever they stand (Sat, Sun, Wed, Mon need a day, a date or a time beside).
bool IsOnlyADay(string_view word) { return IsWordIn(word, {"tue", "tues", "thu", "thur", "thurs", "weds", "fri"}); }

// 9-1, 10-4: the hours of opening, after a day.
bool IsBareHourRange(string_view text) {
  string_view from, to;
  // Used only to tell that a weekday stands before it: 9-1 by itself may be a score, and no rule
  // here says it as hours.
  if (!SplitRange(text, &from, &to) || from.size() > 2 || to.size() > 2) return false;
  int start = Value(from), end = Value(to);
  return start >= 1 && start <= 12 && end >= 1 && end <= 12 && from[0] != '0' && to[0] != '0';
}

// Mon to Fri, Sat 5 Nov, Sat 9am-1pm, Sat 9-1, Tue 3/10, on Thu., Sun: closed
bool IsWeekdayAbbreviation(const Context& context) {
  const char* day = WeekdayOf(context.name);
  // A day written in full needs no rewriting.
  if (day == nullptr || SameNoCase(context.name, day)) return false;
  if (IsOnlyADay(context.name)) return true;
  // What is left may be an ordinary word, so something beside it must show the day: "Sat 9-1" and
  // "on Sat" do, "Sat down" does not.
  Neighbour before = context.prev(), after = context.next();
  Neighbour before2 = context.prev(2), after2 = context.next(2);
  bool dayBeside = (after.present && IsRangeWord(after.name) && WeekdayOf(after2.name) != nullptr) ||
                   (before.present && IsRangeWord(before.name) && WeekdayOf(before2.name) != nullptr) ||
                   WeekdayOf(after.name) != nullptr || WeekdayOf(before.name) != nullptr;
  bool dateAfter = after.present && (DayNumber(after.name) > 0 || MonthOf(after.name) != nullptr ||
                                     ReadShortDate(after.name).valid || ReadNumericDate(after.name).valid);
  // A time before the day must run straight into it, as in "9:30 Sat"; after the day, punctuation
  // between them does no harm, as in "Sat, 9am".
  bool timeBeside = (after.present && (IsTimeOfDay(after.name) || IsBareHourRange(after.name))) ||
                    (before.present && before.punc.empty() && IsTimeOfDay(before.name));
  bool afterDayWord = before.present && before.punc.empty() && IsBeforeWeekday(before.name);
  return dayBeside || dateAfter || timeBeside || afterDayWord || context.punc == ":";
}
void SayWeekday(const Context& context, Words* words) {
  words->Add(WeekdayOf(context.name));
  DropPeriod(context, false);
}

// Tue 3/10, on 05/02, by 12/06: a day and a month where a date is meant.
bool IsShortDate(const Context& context) {
  // 3/10 may be a fraction, so a weekday or a word such as "on" or "by" must stand directly before
  // it.
  string_view before = context.prev().name;
  bool dayBefore = WeekdayOf(before) != nullptr ||
                   IsWordIn(before, {"on", "by", "from", "until", "till", "before", "after", "since"});
  return ReadShortDate(context.name).valid && context.joinsPrevious() && dayBefore;
}
void SayShortDate(const Context& context, Words* words) {
  // SayDate settles the order here too: "Tue 3/10" is "march tenth", or "the third of october" in
  // a British sentence.
  SayDate(context, ReadShortDate(context.name), words);
}

// Each row is a label, a test and the function that says what the test accepted. Keep the two
// together: the say functions use lookups such as WeekdayOf and MonthOf without testing for
// nullptr.
const Rule kRules[] = {
    {"TIME", IsTwentyFourHourTime, SayTwentyFourHourTime},
    {"TIME", IsHourRange, SayHourRange},
    {"TIME", IsClockRange, SayClockRange},
    {"TIME", IsRoundTheClock, SayRoundTheClock},
    {"DATE", IsNumericDate, SayNumericDate},
    {"DATE", IsDayBeforeMonth, SayDayBeforeMonth},
    {"DATE", IsDayAfterMonth, SayDayAfterMonth},
    {"DATE", IsMonthAbbreviationInDate, SayMonthAbbreviation},
    {"DATE", IsWeekdayRange, SayWeekdayRange},
    {"DATE", IsWeekdayAbbreviation, SayWeekday},
    {"DATE", IsShortDate, SayShortDate},
    {"DATE", IsYearSpan, SayYearSpan},
};

}  // namespace

const char* MonthOf(string_view word) {
  // The capital keeps the verbs "may" and "march" from being months. The name returned is in lower
  // case and is a string literal, so callers may keep the pointer.
  if (!IsCapitalised(word)) return nullptr;
  for (const Month& month : kMonths) {
    if (SameNoCase(word, month.written) || SameNoCase(word, month.name)) return month.name;
  }
  return nullptr;
}

// The span refers to a static table, so it stays valid for as long as the program runs.
std::span<const Rule> DateAndTimeRules() { return kRules; }

}  // namespace orvtts::english
