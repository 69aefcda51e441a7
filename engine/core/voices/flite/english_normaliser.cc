#include "voices/flite/english_normaliser.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "voices/flite/flite_undeclared.h"

namespace orvtts {
namespace {

// Flite calls the token function inside the guarded analysis, where its
// error jump may leave any frame (flite_threads.h): everything below keeps to
// views, fixed buffers and Flite's own values, nothing with a destructor.
using std::string_view;

constexpr const char* kLocaleFeature = "orvtts_english_locale";
constexpr size_t kLongestPiece = 64;  // longer digit strings and words are Flite's

// ---- characters and pieces of tokens ----

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsLetter(char c) { return IsUpper(c) || IsLower(c); }
char Lower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

bool AllOf(string_view text, bool (*test)(char)) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!test(c)) return false;
  }
  return true;
}
bool IsDigits(string_view text) { return AllOf(text, IsDigit); }
bool IsLetters(string_view text) { return AllOf(text, IsLetter); }
bool IsCapitals(string_view text) { return AllOf(text, IsUpper); }
bool IsCapitalised(string_view text) { return !text.empty() && IsUpper(text[0]); }

bool SameNoCase(string_view text, string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != lowerWord[i]) return false;
  }
  return true;
}

bool InTable(string_view word, const char* const* table, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (word == table[i]) return true;
  }
  return false;
}

bool StartsWith(string_view text, string_view start) { return text.substr(0, start.size()) == start; }
bool EndsWith(string_view text, string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Up to 9 digits as a number; -1 otherwise.
int Value(string_view digits) {
  if (!IsDigits(digits) || digits.size() > 9) return -1;
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// Whether digits say "one" (a singular): "1", "01", "00000000001".
bool IsOne(string_view digits) {
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  return digits == "1";
}

// A NUL-terminated copy for Flite's functions, lower-cased on request.
struct Piece {
  char text[kLongestPiece + 1];
  bool fits;
  Piece(string_view from, bool lower = false) : text{}, fits(from.size() <= kLongestPiece) {
    if (!fits) return;
    for (size_t i = 0; i < from.size(); ++i) text[i] = lower ? Lower(from[i]) : from[i];
    text[from.size()] = '\0';
  }
};

// ---- the token and its neighbours ----

string_view Feature(const cst_item* item, const char* name) {
  if (item == nullptr || !item_feat_present(item, name)) return {};
  return item_feat_string(item, name);
}

struct Neighbour {
  string_view name;
  string_view punc;  // the punctuation that follows it
  bool present = false;
};

Neighbour At(const cst_item* token, int offset) {
  const cst_item* item = token;
  for (; item != nullptr && offset < 0; ++offset) item = item_prev(item);
  for (; item != nullptr && offset > 0; --offset) item = item_next(item);
  Neighbour neighbour;
  if (item == nullptr) return neighbour;
  neighbour.name = Feature(item, "name");
  neighbour.punc = Feature(item, "punc");
  neighbour.present = true;
  return neighbour;
}

struct Context {
  cst_item* token;
  string_view name;
  string_view punc;
  EnglishLocale locale;
  const cst_lexicon* lexicon;

  Neighbour prev(int n = 1) const { return At(token, -n); }
  Neighbour next(int n = 1) const { return At(token, n); }
  // Whether nothing but a space parts this token from the next.
  bool joinsNext() const { return punc.empty() && next().present; }
  bool joinsPrevious() const {
    Neighbour before = prev();
    return before.present && before.punc.empty();
  }
};

bool InLexicon(const Context& context, string_view word) {
  Piece lower(word, true);
  return lower.fits && context.lexicon != nullptr && in_lex(context.lexicon, lower.text, nullptr, nullptr);
}

// Whether Flite would read an all-letters word as a word (in its lexicon or
// pronounceable) rather than spell it.
bool SaysAsWord(const Context& context, string_view word) {
  Piece lower(word, true);
  return lower.fits && (InLexicon(context, word) || us_aswd(lower.text));
}

// ---- the words said, as Flite's list ----

// Built in reverse, as Flite builds its own lists. A verbaliser that finds
// it cannot say its token after all sets failed; the words are dropped.
struct Words {
  cst_val* reversed = nullptr;
  bool failed = false;

  void Add(string_view word) {
    Piece lower(word, true);
    if (!lower.fits) {
      failed = true;
      return;
    }
    reversed = cons_val(string_val(lower.text), reversed);
  }
  // Takes Flite's list of words.
  void AddAll(cst_val* list) {
    for (const cst_val* w = list; w != nullptr; w = val_cdr(w)) {
      reversed = cons_val(string_val(val_string(val_car(w))), reversed);
    }
    delete_val(list);
  }
  void Expand(cst_val* (*expand)(const char*), string_view text) {
    Piece piece(text);
    if (!piece.fits || text.empty()) {
      failed = true;
      return;
    }
    AddAll(expand(piece.text));
  }
  void Number(string_view digits) {
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    if (!IsDigits(digits)) {
      failed = true;
      return;
    }
    Expand(en_exp_number, digits);
  }
  void Digits(string_view digits) { Expand(en_exp_digits, digits); }
  void Letters(string_view letters) { Expand(en_exp_letters, letters); }
  void Ordinal(string_view digits) {
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    Expand(en_exp_ordinal, digits);
  }
  // "07" as "oh seven", "45" as "forty five".
  void TwoDigits(string_view digits) {
    if (digits.size() == 2 && digits[0] == '0') {
      Add("oh");
      Digits(digits.substr(1));
    } else {
      Number(digits);
    }
  }
  cst_val* Take() {
    if (failed) {
      delete_val(reversed);
      return nullptr;
    }
    return val_reverse(reversed);
  }
};

// A period that ends an abbreviation is no sentence end: its pause goes.
void DropPeriod(const Context& context, bool beforeAnything) {
  if (context.punc != ".") return;
  Neighbour after = context.next();
  if (!after.present) return;
  if (beforeAnything || !IsCapitalised(after.name)) item_set_string(context.token, "punc", "");
}

// ---- numbers written with commas, decimals, signs ----

// "1,200.50": whole "1200" (commas dropped, into whole), fraction "50".
struct Amount {
  char whole[kLongestPiece + 1] = {};
  string_view fraction;
  bool valid = false;
};

Amount ReadAmount(string_view text) {
  Amount amount;
  size_t length = 0;
  size_t i = 0;
  for (; i < text.size() && (IsDigit(text[i]) || (text[i] == ',' && i > 0)); ++i) {
    if (text[i] == ',') continue;
    if (length >= kLongestPiece) return amount;
    amount.whole[length++] = text[i];
  }
  if (length == 0 || (i > 0 && text[i - 1] == ',')) return amount;
  if (i < text.size()) {
    if (text[i] != '.' || !IsDigits(text.substr(i + 1))) return amount;
    amount.fraction = text.substr(i + 1);
  }
  amount.valid = true;
  return amount;
}

// A number as written: "12", "2.5", "1,200", "-3".
bool IsNumber(string_view text) {
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  return ReadAmount(text).valid;
}

void SayNumber(string_view text, Words* words) {
  if (!text.empty() && text[0] == '-') {
    words->Add("minus");
    text.remove_prefix(1);
  }
  Amount amount = ReadAmount(text);
  if (!amount.valid) {
    words->failed = true;
    return;
  }
  words->Number(amount.whole);
  if (amount.fraction.empty()) return;
  words->Add("point");
  words->Digits(amount.fraction);
}

// ---- tables ----

struct Month {
  const char* written;  // lower case, as abbreviated
  const char* name;
};
const Month kMonths[] = {
    {"jan", "january"},  {"feb", "february"}, {"mar", "march"},     {"apr", "april"},   {"may", "may"},
    {"jun", "june"},     {"jul", "july"},     {"aug", "august"},    {"sep", "september"},
    {"sept", "september"}, {"oct", "october"}, {"nov", "november"}, {"dec", "december"},
};
const char* const kMonthNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                   "july",    "august",   "september", "october", "november", "december"};

// The month that a capitalised word names, written out or abbreviated.
const char* MonthOf(string_view word) {
  if (!IsCapitalised(word)) return nullptr;
  for (const Month& month : kMonths) {
    if (SameNoCase(word, month.written) || SameNoCase(word, month.name)) return month.name;
  }
  return nullptr;
}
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
    {"thur", "thursday"}, {"thurs", "thursday"}, {"fri", "friday"}, {"sat", "saturday"},  {"sun", "sunday"},
};
const char* WeekdayOf(string_view word) {
  if (!IsCapitalised(word)) return nullptr;
  for (const Weekday& day : kWeekdays) {
    if (SameNoCase(word, day.written) || SameNoCase(word, day.name)) return day.name;
  }
  return nullptr;
}

struct Unit {
  const char* written;  // exactly as written after a number
  const char* one;
  const char* many;
};
const Unit kUnits[] = {
    {"km", "kilometer", "kilometers"},   {"m", "meter", "meters"},          {"cm", "centimeter", "centimeters"},
    {"mm", "millimeter", "millimeters"}, {"kg", "kilogram", "kilograms"},  {"g", "gram", "grams"},
    {"mg", "milligram", "milligrams"},   {"lb", "pound", "pounds"},        {"lbs", "pounds", "pounds"},
    {"oz", "ounce", "ounces"},           {"ml", "milliliter", "milliliters"}, {"l", "liter", "liters"},
    {"GB", "gigabyte", "gigabytes"},     {"MB", "megabyte", "megabytes"},  {"TB", "terabyte", "terabytes"},
    {"KB", "kilobyte", "kilobytes"},     {"kW", "kilowatt", "kilowatts"},  {"kWh", "kilowatt hour", "kilowatt hours"},
    {"GHz", "gigahertz", "gigahertz"},   {"MHz", "megahertz", "megahertz"}, {"mph", "mile per hour", "miles per hour"},
    {"km/h", "kilometer per hour", "kilometers per hour"}, {"kph", "kilometer per hour", "kilometers per hour"},
    {"min", "minute", "minutes"},        {"mins", "minutes", "minutes"},   {"hr", "hour", "hours"},
    {"hrs", "hours", "hours"},           {"sec", "second", "seconds"},     {"secs", "seconds", "seconds"},
    {"ms", "millisecond", "milliseconds"}, {"ft", "foot", "feet"},         {"yd", "yard", "yards"},
};
const Unit* UnitOf(string_view written) {
  for (const Unit& unit : kUnits) {
    if (written == unit.written) return &unit;
  }
  return nullptr;
}

void SayWords(const char* phrase, Words* words) {
  string_view rest = phrase;
  while (!rest.empty()) {
    size_t space = rest.find(' ');
    words->Add(rest.substr(0, space));
    rest.remove_prefix(space == string_view::npos ? rest.size() : space + 1);
  }
}

// ---- MONEY ----

struct Currency {
  const char* symbol;  // UTF-8
  const char* one;
  const char* many;
  const char* oneSmall;
  const char* manySmall;
  bool onlySmall;  // Flite already says larger amounts of it, not below zero
};
const Currency kCurrencies[] = {
    {"\xC2\xA3", "pound", "pounds", "penny", "pence", false},
    {"\xE2\x82\xAC", "euro", "euros", "cent", "cents", false},
    {"$", "dollar", "dollars", "cent", "cents", true},
};

struct Money {
  const Currency* currency = nullptr;
  Amount amount;
  const char* scale = nullptr;  // "million" in £2.5m
  bool negative = false;        // -$5.00
};

Money ReadMoney(string_view name) {
  Money money;
  if (StartsWith(name, "-")) {
    money.negative = true;
    name.remove_prefix(1);
  }
  for (const Currency& currency : kCurrencies) {
    if (StartsWith(name, currency.symbol)) {
      money.currency = &currency;
      name.remove_prefix(std::strlen(currency.symbol));
    } else if (EndsWith(name, currency.symbol) && !currency.onlySmall) {
      money.currency = &currency;
      name.remove_suffix(std::strlen(currency.symbol));
    }
    if (money.currency != nullptr) break;
  }
  if (money.currency == nullptr) return money;
  struct Scale {
    const char* written;
    const char* word;
  };
  for (Scale scale : {Scale{"bn", "billion"}, Scale{"m", "million"}, Scale{"k", "thousand"}}) {
    if (EndsWith(name, scale.written)) {
      money.scale = scale.word;
      name.remove_suffix(std::strlen(scale.written));
      break;
    }
  }
  money.amount = ReadAmount(name);
  if (money.amount.fraction.size() > 2 && money.scale == nullptr) money.amount.valid = false;
  bool small = money.scale == nullptr && Value(money.amount.whole) == 0;
  if (money.currency->onlySmall && !small && !money.negative) money.amount.valid = false;
  return money;
}

bool IsMoney(const Context& context) { return ReadMoney(context.name).amount.valid; }

void SayMoney(const Context& context, Words* words) {
  Money money = ReadMoney(context.name);
  const Currency& currency = *money.currency;
  string_view whole = money.amount.whole;
  string_view fraction = money.amount.fraction;
  if (money.negative) words->Add("minus");
  if (money.scale != nullptr) {
    words->Number(whole);
    if (!fraction.empty()) {
      words->Add("point");
      words->Digits(fraction);
    }
    words->Add(money.scale);
    words->Add(currency.many);
    return;
  }
  int cents = fraction.empty() ? 0 : Value(fraction) * (fraction.size() == 1 ? 10 : 1);
  char centDigits[3] = {static_cast<char>('0' + cents / 10), static_cast<char>('0' + cents % 10), '\0'};
  if (Value(whole) == 0 && cents > 0) {
    words->Number(centDigits);
    words->Add(cents == 1 ? currency.oneSmall : currency.manySmall);
    return;
  }
  words->Number(whole);
  words->Add(IsOne(whole) ? currency.one : currency.many);
  if (cents == 0) return;
  words->Number(centDigits);
  // -$3.50 as Flite says $3.50: "three dollars fifty cents".
  if (currency.onlySmall) words->Add(cents == 1 ? currency.oneSmall : currency.manySmall);
}

// 50p
bool IsPence(const Context& context) {
  return context.name.size() > 1 && context.name.back() == 'p' && IsDigits(context.name.substr(0, context.name.size() - 1));
}
void SayPence(const Context& context, Words* words) {
  string_view digits = context.name.substr(0, context.name.size() - 1);
  words->Number(digits);
  words->Add(IsOne(digits) ? "penny" : "pence");
}

// ---- MEASURE ----

// 18°C, -3°, 18 °C.
constexpr string_view kDegree = "\xC2\xB0";
constexpr string_view kOrdinalIndicator = "\xC2\xBA";  // often typed for the degree sign

size_t DegreeAt(string_view text) {
  size_t at = text.find(kDegree);
  return at != string_view::npos ? at : text.find(kOrdinalIndicator);
}

bool IsTemperatureScale(string_view rest) { return rest.empty() || rest == "C" || rest == "F"; }

bool IsTemperature(const Context& context) {
  size_t degree = DegreeAt(context.name);
  if (degree == string_view::npos) return false;
  string_view scale = context.name.substr(degree + 2);
  if (!IsTemperatureScale(scale)) return false;
  if (degree == 0) return IsNumber(context.prev().name) && context.joinsPrevious();
  return IsNumber(context.name.substr(0, degree));
}

void SayTemperature(const Context& context, Words* words) {
  size_t degree = DegreeAt(context.name);
  string_view number = context.name.substr(0, degree);
  string_view scale = context.name.substr(degree + 2);
  if (degree > 0) SayNumber(number, words);
  if (degree == 0) number = context.prev().name;
  words->Add(IsOne(number) ? "degree" : "degrees");
  if (scale == "C") words->Add("celsius");
  if (scale == "F") words->Add("fahrenheit");
}

// 64GB, 12 km, 80 km/h
size_t UnitStart(string_view name) {
  size_t i = 0;
  while (i < name.size() && (IsDigit(name[i]) || name[i] == '.' || name[i] == ',' || (i == 0 && name[i] == '-'))) ++i;
  return i;
}

bool IsMeasure(const Context& context) {
  if (UnitOf(context.name) != nullptr) return IsNumber(context.prev().name) && context.joinsPrevious();
  size_t start = UnitStart(context.name);
  return start > 0 && start < context.name.size() && UnitOf(context.name.substr(start)) != nullptr &&
         IsNumber(context.name.substr(0, start));
}

void SayMeasure(const Context& context, Words* words) {
  const Unit* unit = UnitOf(context.name);
  string_view number = context.prev().name;
  if (unit == nullptr) {
    size_t start = UnitStart(context.name);
    number = context.name.substr(0, start);
    unit = UnitOf(context.name.substr(start));
    SayNumber(number, words);
  }
  SayWords(IsOne(number) ? unit->one : unit->many, words);
  DropPeriod(context, false);
}

// ---- TIME ----

// "13:00", "00:15" and "24:00": the hours Flite reads short or not at all.
struct Clock {
  string_view hour;
  string_view minute;
  bool valid = false;
};
Clock ReadClock(string_view text) {
  Clock clock;
  size_t colon = text.find(':');
  if (colon == string_view::npos || colon == 0 || colon > 2) return clock;
  clock.hour = text.substr(0, colon);
  clock.minute = text.substr(colon + 1);
  int hour = Value(clock.hour);
  clock.valid = IsDigits(clock.hour) && IsDigits(clock.minute) && clock.minute.size() == 2 &&
                Value(clock.minute) < 60 && (hour < 24 || (hour == 24 && clock.minute == "00"));
  return clock;
}

bool IsTwentyFourHourTime(const Context& context) {
  Clock clock = ReadClock(context.name);
  if (!clock.valid) return false;
  int hour = Value(clock.hour);
  return hour == 0 || (hour >= 13 && clock.minute == "00");
}

void SayTwentyFourHourTime(const Context& context, Words* words) {
  Clock clock = ReadClock(context.name);
  int hour = Value(clock.hour);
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
  at.half = text.substr(text.size() - 2);
  if (!SameNoCase(at.half, "am") && !SameNoCase(at.half, "pm")) return at;
  text.remove_suffix(2);
  size_t separator = text.find_first_of(":.");
  at.hour = text.substr(0, separator);
  if (separator != string_view::npos) at.minute = text.substr(separator + 1);
  int hour = Value(at.hour);
  at.valid = hour >= 1 && hour <= 12 && at.hour.size() <= 2 &&
             (separator == string_view::npos || (at.minute.size() == 2 && Value(at.minute) < 60));
  return at;
}

bool SplitRange(string_view text, string_view* from, string_view* to) {
  size_t dash = text.find('-');
  if (dash == string_view::npos || dash == 0) return false;
  *from = text.substr(0, dash);
  *to = text.substr(dash + 1);
  return !to->empty() && to->find('-') == string_view::npos;
}

bool IsHourRange(const Context& context) {
  string_view from, to;
  return SplitRange(context.name, &from, &to) && ReadHourOfDay(from).valid && ReadHourOfDay(to).valid;
}

void SayHourOfDay(const HourOfDay& at, Words* words) {
  words->Number(at.hour);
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

// ---- DATE ----

bool IsYear(string_view text) { return text.size() == 4 && IsDigits(text) && text[0] != '0'; }

// Years as said: "twenty twenty seven", "two thousand five", "nineteen hundred".
void SayYear(string_view year, Words* words) {
  if (year.size() == 2) {
    words->TwoDigits(year);
    return;
  }
  int value = Value(year);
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

void SayDayOfMonth(const Context& context, int day, int month, string_view year, Words* words) {
  char digits[3] = {static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10), '\0'};
  if (context.locale == EnglishLocale::Britain) {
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
    if ((end == string_view::npos) != (i == 2)) return date;
    if (i < 2) {
      if (separator != 0 && text[end] != separator) return date;
      separator = text[end];
    }
    parts[i] = text.substr(0, end);
    text.remove_prefix(end == string_view::npos ? text.size() : end + 1);
  }
  for (string_view part : parts) {
    if (!IsDigits(part)) return date;
  }
  if (IsYear(parts[0]) && separator == '-' && parts[1].size() <= 2 && parts[2].size() <= 2) {
    date.yearFirst = true;
    date.year = parts[0];
    date.first = Value(parts[1]);   // month
    date.second = Value(parts[2]);  // day
    date.valid = date.first >= 1 && date.first <= 12 && date.second >= 1 && date.second <= 31;
    return date;
  }
  bool shortYearAllowed = separator == '/';
  if (parts[0].size() > 2 || parts[1].size() > 2 || !(IsYear(parts[2]) || (shortYearAllowed && parts[2].size() == 2))) {
    return date;
  }
  date.first = Value(parts[0]);
  date.second = Value(parts[1]);
  date.year = parts[2];
  date.valid = date.first >= 1 && date.second >= 1 && date.first <= 31 && date.second <= 31 &&
               (date.first <= 12 || date.second <= 12);
  return date;
}

bool IsNumericDate(const Context& context) { return ReadNumericDate(context.name).valid; }

void SayNumericDate(const Context& context, Words* words) {
  NumericDate date = ReadNumericDate(context.name);
  int day = date.second;
  int month = date.first;
  if (!date.yearFirst) {
    bool dayFirst = context.locale == EnglishLocale::Britain;
    // Where the locale's order cannot be meant, the other one is.
    if (dayFirst ? date.second > 12 : date.first > 12) dayFirst = !dayFirst;
    day = dayFirst ? date.first : date.second;
    month = dayFirst ? date.second : date.first;
  }
  SayDayOfMonth(context, day, month, date.year, words);
}

// "5", "05", "5th" before or after a month.
int DayNumber(string_view text) {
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
bool IsDayBeforeMonth(const Context& context) {
  return DayNumber(context.name) > 0 && context.joinsNext() && MonthOf(context.next().name) != nullptr;
}
void SayDayBeforeMonth(const Context& context, Words* words) {
  char digits[3] = {};
  int day = DayNumber(context.name);
  digits[0] = static_cast<char>('0' + day / 10);
  digits[1] = static_cast<char>('0' + day % 10);
  if (!SameNoCase(context.prev().name, "the")) words->Add("the");
  words->Ordinal(digits);
  words->Add("of");
}

// June 14, Nov 5: "fifth".
bool IsDayAfterMonth(const Context& context) {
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
  return SplitRange(context.name, &from, &to) && WeekdayOf(from) != nullptr && WeekdayOf(to) != nullptr;
}
void SayWeekdayRange(const Context& context, Words* words) {
  string_view from, to;
  SplitRange(context.name, &from, &to);
  words->Add(WeekdayOf(from));
  words->Add("to");
  words->Add(WeekdayOf(to));
}

bool IsRangeWord(string_view word) {
  for (const char* joining : {"to", "-", "and", "&", "through", "till", "until", "or"}) {
    if (SameNoCase(word, joining)) return true;
  }
  return false;
}

// Mon to Fri, Sat 5 Nov, Sun: closed
bool IsWeekdayAbbreviation(const Context& context) {
  const char* day = WeekdayOf(context.name);
  if (day == nullptr || SameNoCase(context.name, day)) return false;
  Neighbour before = context.prev(), after = context.next();
  Neighbour before2 = context.prev(2), after2 = context.next(2);
  return (after.present && IsRangeWord(after.name) && WeekdayOf(after2.name) != nullptr) ||
         (before.present && IsRangeWord(before.name) && WeekdayOf(before2.name) != nullptr) ||
         WeekdayOf(after.name) != nullptr || WeekdayOf(before.name) != nullptr ||
         (after.present && (DayNumber(after.name) > 0 || MonthOf(after.name) != nullptr)) || context.punc == ":";
}
void SayWeekday(const Context& context, Words* words) {
  words->Add(WeekdayOf(context.name));
  DropPeriod(context, false);
}

// ---- CARDINAL ----

// 8-4, 10-6: a descending range (Flite says the ascending ones right).
bool IsDescendingRange(const Context& context) {
  string_view from, to;
  if (!SplitRange(context.name, &from, &to)) return false;
  bool small = from.size() <= 2 && to.size() <= 2 && IsDigits(from) && IsDigits(to) && from[0] != '0' && to[0] != '0';
  return small && Value(from) > Value(to);
}
void SayRange(const Context& context, Words* words) {
  string_view from, to;
  SplitRange(context.name, &from, &to);
  words->Number(from);
  words->Add("to");
  words->Number(to);
}

// ---- TELEPHONE and DIGIT ----

// 0061-2290, 0800-123-456: groups of digits, the first with a leading zero.
bool IsDigitGroups(string_view text, int* groups) {
  *groups = 0;
  while (!text.empty()) {
    size_t dash = text.find('-');
    string_view group = text.substr(0, dash);
    if (!IsDigits(group)) return false;
    ++*groups;
    text.remove_prefix(dash == string_view::npos ? text.size() : dash + 1);
    if (dash != string_view::npos && text.empty()) return false;
  }
  return *groups > 0;
}

bool IsZeroLedGroups(const Context& context) {
  int groups = 0;
  return context.name[0] == '0' && IsDigitGroups(context.name, &groups) && groups >= 2;
}

void SayDigitGroups(const Context& context, Words* words) {
  string_view text = context.name;
  while (!text.empty()) {
    size_t dash = text.find('-');
    words->Digits(text.substr(0, dash));
    text.remove_prefix(dash == string_view::npos ? text.size() : dash + 1);
  }
}

// 0845 600 789: the groups after a first one with a leading zero.
bool IsInZeroLedNumber(const Context& context) {
  if (!IsDigits(context.name) || context.name.size() > 5) return false;
  const cst_item* earlier = item_prev(context.token);
  for (int i = 0; earlier != nullptr && i < 4; ++i, earlier = item_prev(earlier)) {
    string_view name = Feature(earlier, "name");
    if (!Feature(earlier, "punc").empty() || !IsDigits(name) || name.size() > 5) return false;
    if (name.size() >= 3 && name[0] == '0') return true;
  }
  return false;
}

struct Keyword {
  const char* word;
  size_t shortest;  // the fewest digits read one by one after it
};
const Keyword kDigitKeywords[] = {
    {"call", 3},    {"dial", 3},     {"text", 3},   {"pin", 3},     {"code", 3},      {"ref", 3},
    {"ext", 2},     {"extension", 2}, {"flight", 3}, {"passcode", 3}, {"reference", 4}, {"order", 4},
    {"account", 4}, {"booking", 4},  {"ticket", 4}, {"policy", 4},  {"id", 3},        {"ring", 3},
};

const Keyword* KeywordOf(string_view word) {
  for (const Keyword& keyword : kDigitKeywords) {
    if (SameNoCase(word, keyword.word)) return &keyword;
  }
  return nullptr;
}

bool IsLetterCode(string_view word);

// call 101, PIN 4821, ext. 4410, text STOP to 60777, flight EZ 118
bool IsDigitsAfterKeyword(const Context& context) {
  int groups = 0;
  if (!IsDigitGroups(context.name, &groups)) return false;
  size_t digits = context.name.size() - (groups - 1);
  Neighbour before = context.prev();
  if (!before.present) return false;
  bool joined = before.punc.empty() || before.punc == "." || before.punc == ":";
  const Keyword* keyword = joined ? KeywordOf(before.name) : nullptr;
  if (keyword == nullptr && before.punc.empty() && IsLetterCode(before.name) && context.prev(2).punc.empty()) {
    keyword = KeywordOf(context.prev(2).name);
  }
  // text STOP to 60777, call us on 101
  if (keyword == nullptr && before.punc.empty() && (SameNoCase(before.name, "to") || SameNoCase(before.name, "on"))) {
    for (int back = 2; back <= 4 && keyword == nullptr; ++back) {
      string_view earlier = context.prev(back).name;
      if (SameNoCase(earlier, "text") || SameNoCase(earlier, "call") || SameNoCase(earlier, "dial")) {
        keyword = KeywordOf(earlier);
      }
    }
  }
  return keyword != nullptr && digits >= keyword->shortest;
}

// ---- ADDRESS ----

const char* const kStreetTypes[] = {"street", "st",   "road",  "rd",    "avenue", "ave", "boulevard",
                                    "blvd",   "lane", "drive", "way",   "place",  "court", "square"};
bool IsStreetType(string_view word) {
  for (const char* type : kStreetTypes) {
    if (SameNoCase(word, type)) return true;
  }
  return false;
}

// 1200 Park Ave.: a house number, said in pairs.
bool IsHouseNumber(const Context& context) {
  string_view name = context.name;
  if (!IsDigits(name) || name.size() < 3 || name.size() > 4 || name[0] == '0' || !context.joinsNext()) return false;
  if (!IsCapitalised(context.next().name) || !IsLetters(context.next().name)) return false;
  for (int ahead = 2; ahead <= 3; ++ahead) {
    Neighbour word = context.next(ahead);
    if (!word.present || !IsCapitalised(word.name)) return false;
    if (IsStreetType(word.name)) return true;
  }
  return false;
}

void SayHouseNumber(const Context& context, Words* words) {
  string_view name = context.name;
  size_t split = name.size() - 2;
  if (split == 1) {
    words->Digits(name.substr(0, 1));
  } else {
    words->Number(name.substr(0, 2));
  }
  if (name.substr(split) == "00") {
    words->Add("hundred");
  } else {
    words->TwoDigits(name.substr(split));
  }
}

// ---- abbreviations ----

enum class Where { Anywhere, BeforeNumber, AfterName };

struct Abbreviation {
  const char* written;  // lower case, without its final period
  const char* said;
  Where where;
  bool needsPeriod;
  bool joinsAnything;  // its period never ends the sentence
};
const Abbreviation kAbbreviations[] = {
    {"no", "number", Where::BeforeNumber, false, true},
    {"approx", "approximately", Where::Anywhere, false, true},
    {"ext", "extension", Where::Anywhere, false, true},
    {"ltd", "limited", Where::Anywhere, false, false},
    {"dept", "department", Where::Anywhere, false, true},
    {"e.g", "for example", Where::Anywhere, false, true},
    {"i.e", "that is", Where::Anywhere, false, true},
    {"co", "company", Where::AfterName, true, false},
    {"jr", "junior", Where::AfterName, false, false},
    {"rd", "road", Where::AfterName, false, false},
    {"blvd", "boulevard", Where::AfterName, false, false},
    {"ave", "avenue", Where::AfterName, false, false},
    {"inc", "incorporated", Where::AfterName, false, false},
    {"corp", "corporation", Where::AfterName, false, false},
    {"tel", "telephone", Where::Anywhere, true, true},
    {"govt", "government", Where::Anywhere, false, false},
};

const Abbreviation* AbbreviationOf(const Context& context) {
  for (const Abbreviation& abbreviation : kAbbreviations) {
    if (!SameNoCase(context.name, abbreviation.written)) continue;
    bool period = context.punc == "." || (context.punc == ":" && abbreviation.where == Where::Anywhere);
    if (abbreviation.needsPeriod && !period) return nullptr;
    Neighbour before = context.prev(), after = context.next();
    switch (abbreviation.where) {
      case Where::Anywhere: return &abbreviation;
      case Where::BeforeNumber:
        return after.present && (period || IsCapitalised(context.name)) && IsDigits(after.name) ? &abbreviation : nullptr;
      case Where::AfterName:
        return before.present && (IsCapitalised(before.name) || before.name == "&") && IsCapitalised(context.name)
                   ? &abbreviation
                   : nullptr;
    }
  }
  return nullptr;
}

bool IsAbbreviation(const Context& context) { return AbbreviationOf(context) != nullptr; }
void SayAbbreviation(const Context& context, Words* words) {
  const Abbreviation* abbreviation = AbbreviationOf(context);
  SayWords(abbreviation->said, words);
  DropPeriod(context, abbreviation->joinsAnything);
}

// ---- DECIMAL ----

// section 2.4.1: each part a number, the dots "point".
bool IsDottedNumber(const Context& context) {
  string_view text = context.name;
  int parts = 0;
  while (!text.empty()) {
    size_t dot = text.find('.');
    string_view part = text.substr(0, dot);
    if (!IsDigits(part) || part.size() > 3) return false;
    ++parts;
    text.remove_prefix(dot == string_view::npos ? text.size() : dot + 1);
    if (dot != string_view::npos && text.empty()) return false;
  }
  return parts >= 3;
}
void SayDottedNumber(const Context& context, Words* words) {
  string_view text = context.name;
  for (bool first = true; !text.empty(); first = false) {
    size_t dot = text.find('.');
    string_view part = text.substr(0, dot);
    if (!first) words->Add("point");
    if (part.size() > 1 && part[0] == '0') {
      words->Digits(part);
    } else {
      words->Number(part);
    }
    text.remove_prefix(dot == string_view::npos ? text.size() : dot + 1);
  }
}

// ---- ELECTRONIC ----

// The ends of domain names said as words, and those said as letters.
const char* const kDomainWords[] = {"com", "org", "net", "gov", "info", "co"};
const char* const kDomainLetters[] = {"edu", "io", "eu", "uk", "us", "tv"};

bool IsDomainWord(string_view part) { return InTable(part, kDomainWords, std::size(kDomainWords)); }
bool IsDomainLetters(string_view part) { return InTable(part, kDomainLetters, std::size(kDomainLetters)); }

// The separators of web and mail addresses, and how each is said.
struct Separator {
  char written;
  const char* said;
};
constexpr Separator kSeparators[] = {{'.', "dot"},    {'@', "at"},   {'/', "slash"},   {':', "colon"},
                                     {'-', "dash"},   {'_', "underscore"}, {'~', "tilde"}, {'?', "question mark"},
                                     {'=', "equals"}, {'&', "and"},  {'%', "percent"}, {'#', "hash"},
                                     {'+', "plus"}};

const Separator* SeparatorOf(char c) {
  for (const Separator& separator : kSeparators) {
    if (c == separator.written) return &separator;
  }
  return nullptr;
}

bool IsAddressCharacter(char c) { return IsLetter(c) || IsDigit(c) || SeparatorOf(c) != nullptr; }

bool IsElectronic(const Context& context) {
  string_view name = context.name;
  if (!AllOf(name, IsAddressCharacter)) return false;
  size_t at = name.find('@');
  if (at != string_view::npos) return at > 0 && name.find('.', at) != string_view::npos && IsLetter(name.back());
  if (StartsWith(name, "www.") || StartsWith(name, "http://") || StartsWith(name, "https://")) return true;
  // example.org, nhs.uk/help: a lower-case name and a known domain.
  size_t dot = name.find('.');
  if (dot == string_view::npos || dot == 0 || !IsLetter(name[0])) return false;
  size_t end = name.find('/', dot);
  string_view domain = name.substr(dot + 1, end == string_view::npos ? string_view::npos : end - dot - 1);
  size_t last = domain.rfind('.');
  string_view top = last == string_view::npos ? domain : domain.substr(last + 1);
  bool lower = true;
  for (char c : name.substr(0, end)) lower = lower && !IsUpper(c);
  return lower && (IsDomainWord(top) || IsDomainLetters(top));
}

void SayAddressPart(const Context& context, string_view part, Words* words) {
  size_t i = 0;
  while (i < part.size()) {
    size_t end = i;
    bool digits = IsDigit(part[i]);
    while (end < part.size() && IsDigit(part[end]) == digits) ++end;
    string_view run = part.substr(i, end - i);
    if (digits) {
      words->Digits(run);
    } else if (IsDomainLetters(run)) {
      words->Letters(run);
    } else if (IsDomainWord(run) || SaysAsWord(context, run)) {
      words->Add(run);
    } else {
      words->Letters(run);
    }
    i = end;
  }
}

void SayElectronic(const Context& context, Words* words) {
  string_view name = context.name;
  size_t i = 0;
  while (i < name.size()) {
    if (const Separator* separator = SeparatorOf(name[i])) {
      SayWords(separator->said, words);
      ++i;
      continue;
    }
    size_t end = i;
    while (end < name.size() && SeparatorOf(name[end]) == nullptr) ++end;
    string_view part = name.substr(i, end - i);
    if (SameNoCase(part, "www")) {
      words->Letters(part);
    } else {
      SayAddressPart(context, part, words);
    }
    i = end;
  }
}

// ---- VERBATIM: keys and symbols ----

bool IsKeyCharacter(char c) { return IsDigit(c) || c == '*' || c == '#'; }

// *, #, *3, 5#, #1 (number one)
bool IsKeys(const Context& context) {
  string_view name = context.name;
  return AllOf(name, IsKeyCharacter) && name.find_first_of("*#") != string_view::npos;
}
void SayKeys(const Context& context, Words* words) {
  string_view name = context.name;
  if (name.size() > 1 && name[0] == '#' && IsDigits(name.substr(1))) {
    words->Add("number");
    words->Number(name.substr(1));
    return;
  }
  for (char c : name) {
    if (c == '*') {
      words->Add("star");
    } else if (c == '#') {
      words->Add(context.locale == EnglishLocale::Britain ? "hash" : "pound");
    } else {
      words->Digits(string_view(&c, 1));
    }
  }
}

// &, @ on their own; P&O, R&D, Marks&Spencer
bool IsAmpersand(const Context& context) {
  string_view name = context.name;
  if (name == "&" || name == "@") return true;
  size_t amp = name.find('&');
  if (amp == string_view::npos || amp == 0 || amp + 1 == name.size()) return false;
  return IsLetters(name.substr(0, amp)) && IsLetters(name.substr(amp + 1));
}
void SayAmpersandPart(string_view part, Words* words) {
  if (IsCapitals(part) && part.size() <= 3) {
    words->Letters(part);
  } else {
    words->Add(part);
  }
}
void SayAmpersand(const Context& context, Words* words) {
  string_view name = context.name;
  if (name == "@") {
    words->Add("at");
    return;
  }
  size_t amp = name.find('&');
  if (amp > 0) SayAmpersandPart(name.substr(0, amp), words);
  words->Add("and");
  if (amp + 1 < name.size()) SayAmpersandPart(name.substr(amp + 1), words);
}

// ---- LETTERS ----

// Roman numerals after a name or "Chapter" are Flite's to read.
bool IsRomanNumeral(string_view word) {
  for (char c : word) {
    if (std::strchr("IVXLCDM", c) == nullptr) return false;
  }
  return true;
}

// Two capitals that are a word; any other two are letters (EZ, QX, HR, ID).
const char* const kTwoLetterWords[] = {"AM", "AN", "AS", "AT", "BE", "BY", "DO", "GO", "HE", "HI", "IF", "IN", "IS",
                                       "IT", "ME", "MY", "NO", "OF", "OH", "OK", "ON", "OR", "SO", "TO", "UP", "US",
                                       "WE"};
// Longer ones said as letters that Flite would say as words: Flite's
// lexicon keeps only the words its letter-to-sound rules get wrong, so it
// cannot tell a word from an acronym; Flite spells the unpronounceable ones
// (NHS, ATM) itself.
const char* const kAcronyms[] = {"IVR", "FAQ",  "CEO", "CFO", "CTO", "COO", "VIP", "API", "ETA", "DIY", "TBC",
                                 "TBA", "FYI",  "USB", "URL", "SIM", "OTP", "ISO", "CET", "CEST", "EST", "EDT",
                                 "PST", "PDT",  "BST", "UTC", "IBAN", "EEA", "ESA", "PAYE", "VAT", "OAP", "SEO"};


// IVR, FAQ, CEO, EZ: capitals said as letters.
bool IsLetterCode(string_view word) {
  if (!IsCapitals(word)) return false;
  if (word.size() == 2) return !InTable(word, kTwoLetterWords, std::size(kTwoLetterWords));
  return InTable(word, kAcronyms, std::size(kAcronyms));
}

bool IsAcronym(const Context& context) {
  if (!IsLetterCode(context.name)) return false;
  Neighbour before = context.prev();
  bool afterName = before.present && IsCapitalised(before.name) && !IsCapitals(before.name);
  return !(IsRomanNumeral(context.name) && afterName);
}
void SayLetters(const Context& context, Words* words) {
  words->Letters(context.name);
}

// QX47ZT, C7, 1AE: letters and digits one by one; A12 and 12A a letter and a number.
bool IsCode(const Context& context) {
  string_view name = context.name;
  if (name.size() < 2 || name.size() > 10) return false;
  bool letters = false, digits = false;
  for (char c : name) {
    letters = letters || IsUpper(c);
    digits = digits || IsDigit(c);
    if (!IsUpper(c) && !IsDigit(c)) return false;
  }
  // 10AM is a time, Flite's to read.
  if ((EndsWith(name, "AM") || EndsWith(name, "PM")) && IsDigits(name.substr(0, name.size() - 2))) return false;
  return letters && digits;
}
void SayCode(const Context& context, Words* words) {
  string_view name = context.name;
  if (name.size() <= 3 && IsUpper(name[0]) && IsDigits(name.substr(1))) {
    words->Letters(name.substr(0, 1));
    words->Number(name.substr(1));
  } else if (name.size() <= 3 && IsUpper(name.back()) && IsDigits(name.substr(0, name.size() - 1))) {
    words->Number(name.substr(0, name.size() - 1));
    words->Letters(name.substr(name.size() - 1));
  } else {
    words->Letters(name);
  }
}

// ---- the tagger ----

// One rule of the tagger: the class it gives, whether it recognises the
// token in its context, and how it says it. The first rule that recognises a
// token says it; a token no rule recognises is Flite's.
struct Rule {
  const char* semioticClass;  // as the text-normalisation datasets name it
  bool (*recognises)(const Context&);
  void (*says)(const Context&, Words*);
};

const Rule kRules[] = {
    {"ELECTRONIC", IsElectronic, SayElectronic},
    {"MONEY", IsMoney, SayMoney},
    {"MONEY", IsPence, SayPence},
    {"MEASURE", IsTemperature, SayTemperature},
    {"MEASURE", IsMeasure, SayMeasure},
    {"TIME", IsTwentyFourHourTime, SayTwentyFourHourTime},
    {"TIME", IsHourRange, SayHourRange},
    {"DATE", IsNumericDate, SayNumericDate},
    {"DATE", IsDayBeforeMonth, SayDayBeforeMonth},
    {"DATE", IsDayAfterMonth, SayDayAfterMonth},
    {"DATE", IsMonthAbbreviationInDate, SayMonthAbbreviation},
    {"DATE", IsWeekdayRange, SayWeekdayRange},
    {"DATE", IsWeekdayAbbreviation, SayWeekday},
    {"TELEPHONE", IsZeroLedGroups, SayDigitGroups},
    {"TELEPHONE", IsInZeroLedNumber, SayDigitGroups},
    {"DIGIT", IsDigitsAfterKeyword, SayDigitGroups},
    {"CARDINAL", IsDescendingRange, SayRange},
    {"ADDRESS", IsHouseNumber, SayHouseNumber},
    {"PLAIN", IsAbbreviation, SayAbbreviation},
    {"DECIMAL", IsDottedNumber, SayDottedNumber},
    {"VERBATIM", IsKeys, SayKeys},
    {"VERBATIM", IsAmpersand, SayAmpersand},
    {"LETTERS", IsAcronym, SayLetters},
    {"LETTERS", IsCode, SayCode},
};

EnglishLocale LocaleOf(const cst_utterance* utterance) {
  const char* locale = get_param_string(utterance->features, kLocaleFeature, "en-us");
  return std::strcmp(locale, "en-gb") == 0 ? EnglishLocale::Britain : EnglishLocale::UnitedStates;
}

Context ContextOf(cst_item* token) {
  const cst_utterance* utterance = item_utt(token);
  Context context{token, Feature(token, "name"), Feature(token, "punc"), LocaleOf(utterance), nullptr};
  const cst_val* lexicon = feat_val(utterance->features, "lexicon");
  if (lexicon != nullptr) context.lexicon = val_lexicon(lexicon);
  return context;
}

// The tagger: the first rule that recognises the token.
const Rule* RuleFor(const Context& context) {
  if (context.name.empty()) return nullptr;
  for (const Rule& rule : kRules) {
    if (rule.recognises(context)) return &rule;
  }
  return nullptr;
}

cst_val* NormalisedTokenWords(cst_item* token) {
  Context context = ContextOf(token);
  const Rule* rule = RuleFor(context);
  if (rule != nullptr) {
    Words words;
    rule->says(context, &words);
    cst_val* said = words.Take();
    if (said != nullptr) return said;
  }
  return us_tokentowords(token);
}

const char* LocaleName(EnglishLocale locale) { return locale == EnglishLocale::Britain ? "en-gb" : "en-us"; }

}  // namespace

void UseEnglishNormaliser(cst_voice* voice, EnglishLocale locale) {
  feat_set(voice->features, "tokentowords_func", itemfunc_val(NormalisedTokenWords));
  feat_set_string(voice->features, kLocaleFeature, LocaleName(locale));
}

const char* SemioticClassOf(cst_item* token) {
  const Rule* rule = RuleFor(ContextOf(token));
  return rule != nullptr ? rule->semioticClass : "PLAIN";
}

void ReadInLocale(cst_utterance* utterance, EnglishLocale locale) {
  feat_set_string(utterance->features, kLocaleFeature, LocaleName(locale));
}

}  // namespace orvtts
