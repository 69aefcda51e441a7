#include "voices/flite/english_money_and_measures.h"

#include <cstring>

#include "voices/flite/english_numbers_and_codes.h"

namespace orvtts::english {
namespace {

// ---- units ----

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
    {"\xC2\xA2", "cent", "cents", "cent", "cents", false},
};

// a 75¢ fee, a 20GB allowance, one 500mg tablet, your 5 km walk: an amount
// between a determiner and its noun describes the noun, and is said in the
// singular. word is the amount's first token.
bool DescribesNoun(const cst_item* word, const Context& context) {
  const cst_item* before = item_prev(word);
  if (before == nullptr || !Feature(before, "punc").empty() || !context.joinsNext()) return false;
  string_view determiner = Feature(before, "name");
  string_view noun = context.next().name;
  return IsWordIn(determiner, {"a", "an", "one", "the", "this", "each", "every", "your", "our", "my", "its", "their"}) &&
         IsLetters(noun) &&
         !IsWordIn(noun, {"of", "to", "from", "in", "on", "at", "and", "or", "for", "by", "with", "per", "is", "are",
                          "was", "a", "an", "the", "each", "more", "less", "left", "remaining"});
}

struct Money {
  const Currency* currency = nullptr;
  Amount amount;
  const char* scale = nullptr;    // "million" in £2.5m
  const char* country = nullptr;  // "australian" in AU$150
  bool negative = false;          // -$5.00
};

// AU$150, NZ$20, US$5: the country of the dollar, before its sign.
struct DollarCountry {
  const char* written;
  const char* said;
};
const DollarCountry kDollarCountries[] = {
    {"US", "u s"},      {"AU", "australian"}, {"A", "australian"}, {"NZ", "new zealand"},
    {"CA", "canadian"}, {"C", "canadian"},    {"HK", "hong kong"}, {"S", "singapore"},
};

// £1.2 million: the scale word after an amount, which says the currency.
bool IsScaleWord(string_view word) { return IsWordIn(word, {"thousand", "million", "billion", "trillion"}); }

// USD 250, GBP 40: the code before an amount names its currency.
struct CurrencyCode {
  const char* code;
  const Currency* currency;
  const char* country;  // said before the currency's name, where it tells it apart
};
const CurrencyCode kCurrencyCodes[] = {
    {"GBP", &kCurrencies[0], nullptr},
    {"EUR", &kCurrencies[1], nullptr},
    {"USD", &kCurrencies[2], "u s"},
};
const CurrencyCode* CurrencyCodeOf(string_view word) {
  for (const CurrencyCode& code : kCurrencyCodes) {
    if (word == code.code) return &code;
  }
  return nullptr;
}

// One amount; one without a symbol takes rangeCurrency, the currency of the
// start of its range (the 5 of £3-5).
Money ReadMoney(string_view name, const Currency* rangeCurrency, const CurrencyCode* code) {
  Money money;
  if (StartsWith(name, "-")) {
    money.negative = true;
    name.remove_prefix(1);
  }
  for (const DollarCountry& country : kDollarCountries) {
    size_t length = std::strlen(country.written);
    if (StartsWith(name, country.written) && name.substr(length, 1) == "$") {
      money.country = country.said;
      name.remove_prefix(length);
      break;
    }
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
  if (money.currency == nullptr) money.currency = rangeCurrency;
  if (money.currency == nullptr && code != nullptr) money.currency = code->currency;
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
  return money;
}

// What an amount is for, after a slash: £30/month, $5/hr, €2.50/kg.
struct PerUnit {
  const char* written;
  const char* said;
};
const PerUnit kPerUnits[] = {
    {"hr", "an hour"},     {"h", "an hour"},      {"hour", "an hour"},     {"min", "a minute"},
    {"day", "a day"},      {"night", "a night"},  {"wk", "a week"},        {"week", "a week"},
    {"mo", "a month"},     {"mth", "a month"},    {"month", "a month"},    {"yr", "a year"},
    {"year", "a year"},    {"annum", "a year"},   {"person", "a person"},  {"pp", "a person"},
    {"head", "a head"},    {"adult", "an adult"}, {"child", "a child"},    {"ticket", "a ticket"},
    {"item", "an item"},   {"unit", "a unit"},    {"kg", "a kilogram"},    {"g", "a gram"},
    {"lb", "a pound"},     {"km", "a kilometer"}, {"mile", "a mile"},      {"l", "a liter"},
    {"litre", "a liter"},  {"liter", "a liter"},  {"GB", "a gigabyte"},    {"kWh", "a kilowatt hour"},
    {"room", "a room"},   {"call", "a call"},    {"text", "a text"},      {"bag", "a bag"},
};

const PerUnit* PerUnitOf(string_view written) {
  for (const PerUnit& unit : kPerUnits) {
    if (written == unit.written) return &unit;
  }
  return nullptr;
}

// £7.25, £3-£5, $10-20, £30/month, €2.50/kg: an amount or a range of two,
// perhaps for a unit.
struct MoneyPhrase {
  Money from;
  Money to;  // its currency is null where there is no range
  const PerUnit* per = nullptr;
  const CurrencyCode* code = nullptr;  // the code before it: USD 250
  bool scaleAfter = false;             // the next token is its scale word, which says the currency
  bool valid = false;
};

MoneyPhrase ReadMoneyPhrase(const Context& context) {
  string_view name = context.name;
  MoneyPhrase phrase;
  size_t slash = name.rfind('/');
  if (slash != string_view::npos) {
    phrase.per = PerUnitOf(name.substr(slash + 1));
    if (phrase.per == nullptr) return phrase;
    name = name.substr(0, slash);
  }
  if (context.joinsPrevious()) phrase.code = CurrencyCodeOf(context.prev().name);
  string_view from = name, to;
  bool range = SplitRange(name, &from, &to);
  phrase.from = ReadMoney(from, nullptr, phrase.code);
  if (!phrase.from.amount.valid) return phrase;
  if (range) {
    phrase.to = ReadMoney(to, phrase.from.currency, nullptr);
    if (!phrase.to.amount.valid || phrase.to.currency != phrase.from.currency || phrase.to.negative) return phrase;
  }
  const Money& last = range ? phrase.to : phrase.from;
  phrase.scaleAfter = phrase.per == nullptr && last.scale == nullptr && context.joinsNext() &&
                      IsScaleWord(context.next().name);
  // A dollar amount alone is Flite's, which says it the American way (not
  // below zero, nor before its noun, nor with a scale, a country or cents,
  // which Flite says without "and").
  const Money& money = phrase.from;
  bool alone = !range && phrase.per == nullptr && !money.negative && money.scale == nullptr && !phrase.scaleAfter &&
               phrase.code == nullptr && money.country == nullptr && !DescribesNoun(context.token, context);
  bool small = money.scale == nullptr && Value(money.amount.whole) == 0;
  bool cents = !money.amount.fraction.empty() && Value(money.amount.fraction) != 0;
  phrase.valid = !(alone && money.currency->onlySmall && !small && !cents && context.locale != EnglishLocale::Britain);
  return phrase;
}

bool IsMoney(const Context& context) { return ReadMoneyPhrase(context).valid; }


// Pounds are said the British way, and so is any amount in the British
// locale: "three hundred and twelve pounds".
bool IsBritish(const Money& money, EnglishLocale locale) {
  return money.currency == &kCurrencies[0] || locale == EnglishLocale::Britain;
}

// "one thousand two hundred and forty five": "and" before the tens and
// units of a number past a hundred.
void SayBritishNumber(string_view whole, Words* words) {
  while (whole.size() > 1 && whole[0] == '0') whole.remove_prefix(1);
  string_view units = whole.substr(whole.size() < 2 ? 0 : whole.size() - 2);
  if (whole.size() < 3 || Value(units) == 0 || whole.size() > kLongestPiece) {
    words->Number(whole);
    return;
  }
  char rounded[kLongestPiece + 1] = {};
  whole.copy(rounded, whole.size());
  rounded[whole.size() - 2] = rounded[whole.size() - 1] = '0';
  words->Number(rounded);
  words->Add("and");
  words->Number(units);
}

// The currency after an amount, or its scale word: "u s dollars".
void SayCurrency(const Money& money, const CurrencyCode* code, bool one, Words* words) {
  if (code != nullptr && code->country != nullptr) SayWords(code->country, words);
  if (money.country != nullptr) SayWords(money.country, words);
  words->Add(one ? money.currency->one : money.currency->many);
}

// In the singular where singular (a £5 fee: "a five pound fee"); without
// its currency where a scale word after it says that (£1.2 million).
void SayAmount(const Money& money, bool singular, EnglishLocale locale, const CurrencyCode* code, bool scaleAfter,
               Words* words) {
  const Currency& currency = *money.currency;
  string_view whole = money.amount.whole;
  string_view fraction = money.amount.fraction;
  bool british = IsBritish(money, locale);
  if (money.negative) words->Add("minus");
  if (money.scale != nullptr || scaleAfter) {
    words->Number(whole);
    if (!fraction.empty()) {
      words->Add("point");
      words->Digits(fraction);
    }
    if (scaleAfter) return;
    words->Add(money.scale);
    SayCurrency(money, code, singular, words);
    return;
  }
  int cents = fraction.empty() ? 0 : Value(fraction) * (fraction.size() == 1 ? 10 : 1);
  char centDigits[3] = {static_cast<char>('0' + cents / 10), static_cast<char>('0' + cents % 10), '\0'};
  if (Value(whole) == 0 && cents > 0) {
    words->Number(centDigits);
    words->Add(cents == 1 || singular ? currency.oneSmall : currency.manySmall);
    return;
  }
  if (british) {
    SayBritishNumber(whole, words);
  } else {
    words->Number(whole);
  }
  SayCurrency(money, code, IsOne(whole) || singular, words);
  if (cents == 0) return;
  // A British price is "two pounds fifty", a British sum past a hundred
  // names its pence: "two hundred and twelve pounds and fifty pence". An
  // American says the cents with "and": "four euros and ninety nine cents"
  // (before a noun, "a ten dollar fifty cent voucher").
  bool namesSmall = british ? whole.size() > 9 || Value(whole) >= 100 : !singular;
  if (namesSmall) words->Add("and");
  words->Number(centDigits);
  if (currency.onlySmall || namesSmall) {
    words->Add(cents == 1 || (singular && !british) ? currency.oneSmall : currency.manySmall);
  }
}

void SayMoney(const Context& context, Words* words) {
  MoneyPhrase phrase = ReadMoneyPhrase(context);
  const Money& from = phrase.from;
  const Money& to = phrase.to;
  bool singular = DescribesNoun(context.token, context);
  if (to.currency == nullptr) {
    SayAmount(from, singular, context.locale, phrase.code, phrase.scaleAfter, words);
  } else if (from.amount.fraction.empty() && to.amount.fraction.empty() && from.scale == to.scale &&
             !from.negative && Value(from.amount.whole) != 0) {
    // "three to five pounds"
    words->Number(from.amount.whole);
    words->Add("to");
    words->Number(to.amount.whole);
    if (phrase.scaleAfter) return;
    if (to.scale != nullptr) words->Add(to.scale);
    SayCurrency(from, phrase.code, singular, words);
  } else {
    SayAmount(from, false, context.locale, phrase.code, false, words);
    words->Add("to");
    SayAmount(to, singular, context.locale, phrase.code, phrase.scaleAfter, words);
  }
  if (phrase.per != nullptr) SayWords(phrase.per->said, words);
}

// The code before an amount says nothing: the amount says its currency.
bool IsCurrencyCodeBeforeAmount(const Context& context) {
  return CurrencyCodeOf(context.name) != nullptr && context.joinsNext() && ReadMoneyPhrase(context.at(1)).valid;
}
void SayCurrencyCode(const Context&, Words* words) { words->SayNothing(); }

// The million of £1.2 million: the scale, and the currency of the amount.
bool IsScaleAfterMoney(const Context& context) {
  if (!IsScaleWord(context.name) || !context.joinsPrevious()) return false;
  MoneyPhrase phrase = ReadMoneyPhrase(context.at(-1));
  return phrase.valid && phrase.scaleAfter;
}
void SayScaleAfterMoney(const Context& context, Words* words) {
  Context amount = context.at(-1);
  MoneyPhrase phrase = ReadMoneyPhrase(amount);
  words->Add(context.name);
  SayCurrency(phrase.from, phrase.code, DescribesNoun(amount.token, context), words);
}

// 50p, 24.5p
bool IsPence(const Context& context) {
  string_view amount = context.name.substr(0, context.name.size() - 1);
  return context.name.size() > 1 && context.name.back() == 'p' && IsDigit(amount[0]) && IsNumber(amount);
}
// Pence are British: "one hundred and thirty nine point nine pence".
void SayPence(const Context& context, Words* words) {
  string_view amount = context.name.substr(0, context.name.size() - 1);
  Amount pence = ReadAmount(amount);
  SayBritishNumber(pence.whole, words);
  if (!pence.fraction.empty()) {
    words->Add("point");
    words->Digits(pence.fraction);
  }
  words->Add(IsOne(amount) ? "penny" : "pence");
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
  if (UnitOf(context.name) != nullptr) {
    // 12 km; per kWh; 2½ hrs
    Neighbour before = context.prev();
    return (IsNumber(before.name) || IsMixedNumber(before.name) || SameNoCase(before.name, "per")) &&
           context.joinsPrevious();
  }
  size_t start = UnitStart(context.name);
  return start > 0 && start < context.name.size() && UnitOf(context.name.substr(start)) != nullptr &&
         IsNumber(context.name.substr(0, start));
}

void SayMeasure(const Context& context, Words* words) {
  const Unit* unit = UnitOf(context.name);
  string_view number = context.prev().name;
  const cst_item* first = unit == nullptr ? context.token : item_prev(context.token);
  if (unit == nullptr) {
    size_t start = UnitStart(context.name);
    number = context.name.substr(0, start);
    unit = UnitOf(context.name.substr(start));
    SayNumber(number, words);
  }
  bool singular = IsOne(number) || SameNoCase(number, "per") || DescribesNoun(first, context);
  SayWords(singular ? unit->one : unit->many, words);
  DropPeriod(context, false);
}

// 20%, 19.9%, 5-10%: "percent" to an American, "per cent" to a Briton (as
// their dictionaries spell it, and Flite says it). Also after a word that
// names a month (APR 9%, May 5%), which Flite would read as a date.
bool IsPercent(const Context& context) {
  string_view name = context.name;
  if (!EndsWith(name, "%")) return false;
  name.remove_suffix(1);
  string_view from, to;
  return IsNumber(name) || (SplitRange(name, &from, &to) && IsNumber(from) && IsNumber(to));
}
void SayPercent(const Context& context, Words* words) {
  string_view name = context.name.substr(0, context.name.size() - 1);
  string_view from, to;
  if (!IsNumber(name) && SplitRange(name, &from, &to)) {
    SayNumber(from, words);
    words->Add("to");
    name = to;
  }
  SayNumber(name, words);
  SayWords(context.locale == EnglishLocale::Britain ? "per cent" : "percent", words);
}

// 55 x 40 x 20 cm, 2x3m, 1920×1080: dimensions, "by".
constexpr string_view kTimesSign = "\xC3\x97";

bool IsDimensionSign(string_view text) { return text == "x" || text == kTimesSign; }

// The next part of a dimension at text, and the length of the sign after it.
string_view NextDimension(string_view text, size_t* sign) {
  size_t x = text.find('x');
  size_t times = text.find(kTimesSign);
  size_t end = x < times ? x : times;
  *sign = end == string_view::npos ? 0 : end == x ? 1 : kTimesSign.size();
  return text.substr(0, end);
}

// 40, 3m, 2.5m: a number, perhaps with its unit.
bool IsNumberWithUnit(string_view text) {
  size_t start = UnitStart(text);
  return start > 0 && IsNumber(text.substr(0, start)) &&
         (start == text.size() || UnitOf(text.substr(start)) != nullptr);
}

// Each part a number, the last perhaps with its unit.
bool IsDimensions(string_view text) {
  int parts = 0;
  while (true) {
    size_t sign = 0;
    string_view part = NextDimension(text, &sign);
    ++parts;
    if (sign == 0) return parts >= 2 && IsNumberWithUnit(part);
    if (!IsNumber(part)) return false;
    text.remove_prefix(part.size() + sign);
  }
}

bool IsDimension(const Context& context) {
  if (IsDimensionSign(context.name)) {
    return IsNumberWithUnit(context.prev().name) && context.joinsPrevious() && context.joinsNext() &&
           IsNumberWithUnit(context.next().name);
  }
  return IsDimensions(context.name);
}

void SayDimension(const Context& context, Words* words) {
  if (IsDimensionSign(context.name)) {
    words->Add("by");
    return;
  }
  string_view text = context.name;
  for (size_t sign = 1; sign != 0;) {
    string_view part = NextDimension(text, &sign);
    if (sign == 0) {
      size_t start = UnitStart(part);
      SayNumber(part.substr(0, start), words);
      if (start < part.size()) {
        const Unit* unit = UnitOf(part.substr(start));
        SayWords(IsOne(part.substr(0, start)) ? unit->one : unit->many, words);
      }
      break;
    }
    SayNumber(part, words);
    words->Add("by");
    text.remove_prefix(part.size() + sign);
  }
}

const Rule kRules[] = {
    {"MONEY", IsMoney, SayMoney},
    {"MONEY", IsCurrencyCodeBeforeAmount, SayCurrencyCode},
    {"MONEY", IsScaleAfterMoney, SayScaleAfterMoney},
    {"MONEY", IsPence, SayPence},
    {"MEASURE", IsTemperature, SayTemperature},
    {"MEASURE", IsMeasure, SayMeasure},
    {"MEASURE", IsDimension, SayDimension},
    {"MEASURE", IsPercent, SayPercent},
};

}  // namespace

std::span<const Rule> MoneyAndMeasureRules() { return kRules; }

}  // namespace orvtts::english
