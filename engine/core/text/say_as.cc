/*
 * Turns a short text such as "21st" or "$1.50" into the words to say for it, according to its
 * kind. SayAs trims the text and hands it to the reader for the kind, which checks the form and
 * appends words to one output string through AddWord. Only English is worded here; for another
 * language characters, digits and telephone numbers are taken apart, and the other kinds go on as
 * written. A reader may have added words before it refuses a text, so SayAs empties the output on
 * a refusal and its caller gets either the full wording or nothing.
 */
#include "text/say_as.h"

#include <cstdint>
#include <vector>

namespace orvtts {
namespace {

using std::string;
using std::string_view;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only text is folded, so lower must be in lower case already. The folding covers ASCII letters
// and does not depend on the locale.
bool SameNoCase(string_view text, string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != lower[i]) return false;
  }
  return true;
}

string_view Trimmed(string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// An empty text is refused, so "5." has no valid fraction in SayNumber and "3:" no valid minutes
// in SayTime.
bool AllDigits(string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// Puts one blank between words. An empty word adds neither itself nor a blank, which lets callers
// pass kScaleWords[0] or the words of a day not given without a check.
void AddWord(string_view word, string* words) {
  if (word.empty()) return;
  if (!words->empty()) *words += ' ';
  *words += word;
}

const char* const kDigitWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
const char* const kTeenWords[] = {"ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                  "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit; the first two are empty because SayBelowThousand words values under
// 20 from the other tables.
const char* const kTensWords[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
// Indexed by the group of three digits, lowest first; the five entries match the five groups in
// SayCardinal.
const char* const kScaleWords[] = {"", "thousand", "million", "billion", "trillion"};
const char* const kMonthWords[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Numbers up to this are said; a longer number is read as the text it is.
constexpr uint64_t kLargestNumber = 999'999'999'999'999ULL;

// Takes 0 to 999 and appends nothing for 0, so a caller that wants "zero" must say it itself. 342
// gives "three hundred", leaves 42, then gives "forty" and "two".
void SayBelowThousand(int n, string* words) {
  if (n >= 100) {
    AddWord(kDigitWords[n / 100], words);
    AddWord("hundred", words);
    n %= 100;
  }
  if (n >= 20) {
    AddWord(kTensWords[n / 10], words);
    if (n % 10 != 0) AddWord(kDigitWords[n % 10], words);
  } else if (n >= 10) {
    AddWord(kTeenWords[n - 10], words);
  } else if (n > 0) {
    AddWord(kDigitWords[n], words);
  }
}

void SayCardinal(uint64_t n, string* words) {
  if (n == 0) return AddWord("zero", words);
  int groups[5] = {};
  // Splits from the low end: 1234567 becomes 567, 234 and 1. Five groups hold 15 digits, the most
  // that ReadWhole lets through; a larger number would lose its top digits here.
  for (int& group : groups) {
    group = static_cast<int>(n % 1000);
    n /= 1000;
  }
  for (int scale = 4; scale >= 0; --scale) {
    // An empty group must not leave its scale word behind: 1000005 is "one million five", without
    // a "thousand".
    if (groups[scale] == 0) continue;
    SayBelowThousand(groups[scale], words);
    AddWord(kScaleWords[scale], words);
  }
}

// The ordinal of the last word of cardinal words: "twenty one" -> "twenty first".
void MakeOrdinal(string* words) {
  struct Irregular {
    const char* cardinal;
    const char* ordinal;
  };
  // The cardinals for which adding "th" does not give the ordinal; "eight" is among them because
  // it would get a second t.
  static const Irregular kIrregular[] = {{"one", "first"},  {"two", "second"}, {"three", "third"},
                                         {"five", "fifth"}, {"eight", "eighth"}, {"nine", "ninth"},
                                         {"twelve", "twelfth"}};
  // Only the last word changes, so the table needs no compounds: "twenty one" keeps its "twenty".
  const size_t start = words->rfind(' ') == string::npos ? 0 : words->rfind(' ') + 1;
  const string last = words->substr(start);
  for (const Irregular& irregular : kIrregular) {
    if (last == irregular.cardinal) {
      words->replace(start, string::npos, irregular.ordinal);
      return;
    }
  }
  // "twenty" becomes "twentieth", "hundred" becomes "hundredth". back() needs words that are not
  // empty, which holds because the callers put a cardinal there first.
  if (words->back() == 'y') {
    words->replace(words->size() - 1, 1, "ieth");
  } else {
    *words += "th";
  }
}

// Digits, with thousands separators or none ("1,234"), at most
// kLargestNumber.
bool ReadWhole(string_view text, uint64_t* value) {
  string digits;
  size_t sinceComma = 0;
  bool grouped = false;
  for (char c : text) {
    if (c == ',') {
      // The first group may have one to three digits, later ones exactly three: "12,345" passes,
      // while "1234,567" and "1,23,456" stop here.
      if (digits.empty() || sinceComma > 3 || (grouped && sinceComma != 3)) return false;
      grouped = true;
      sinceComma = 0;
      continue;
    }
    if (!IsDigit(c)) return false;
    digits += c;
    ++sinceComma;
  }
  // The last group has no comma after it and is checked here, so "1,23" and "1," fail. The limit
  // of 15 counts leading zeros too and keeps std::stoull from throwing on a value out of range.
  if (digits.empty() || digits.size() > 15 || (grouped && sinceComma != 3)) return false;
  *value = std::stoull(digits);
  return *value <= kLargestNumber;
}

// Needs digits only: each character indexes kDigitWords without a check.
void SayDigitsOneByOne(string_view digits, string* words) {
  for (char c : digits) AddWord(kDigitWords[c - '0'], words);
}

// "-3.05" becomes "minus three point zero five", the decimals digit by digit. The whole part is
// required, so ".5" is refused. Where false comes back, words may already hold a part.
bool SayNumber(string_view text, string* words) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    if (text[0] == '-') AddWord("minus", words);
    text.remove_prefix(1);
  }
  const size_t point = text.find('.');
  uint64_t whole = 0;
  // Without a point, find gives npos and substr takes all that is left.
  if (!ReadWhole(text.substr(0, point), &whole)) return false;
  SayCardinal(whole, words);
  if (point == string_view::npos) return true;
  const string_view fraction = text.substr(point + 1);
  if (!AllDigits(fraction)) return false;
  AddWord("point", words);
  SayDigitsOneByOne(fraction, words);
  return true;
}

bool SayOrdinal(string_view text, string* words) {
  // More than two characters, so that something is left once the suffix is cut. The ending that is
  // said comes from MakeOrdinal, not from the suffix: "1,000TH" gives "one thousandth".
  if (text.size() > 2) {
    const string_view suffix = text.substr(text.size() - 2);
    if (SameNoCase(suffix, "st") || SameNoCase(suffix, "nd") || SameNoCase(suffix, "rd") ||
        SameNoCase(suffix, "th")) {
      text.remove_suffix(2);
    }
  }
  uint64_t value = 0;
  if (!ReadWhole(text, &value) || value == 0) return false;
  SayCardinal(value, words);
  MakeOrdinal(words);
  return true;
}

// A year as it is said: "nineteen oh five", "two thousand seven", "twenty twenty seven".
void SayYear(int year, string* words) {
  // Said as one number: years below 1000, and those whose last three digits are 0 to 9, so 2007 is
  // "two thousand seven" but 2010 is "twenty ten". Others are split into two halves: 1905 gives 19
  // and 5, "nineteen oh five", and 1900 "nineteen hundred".
  if (year < 1000 || year % 1000 < 10 || year > 9999) return SayCardinal(static_cast<uint64_t>(year), words);
  SayBelowThousand(year / 100, words);
  const int rest = year % 100;
  if (rest == 0) return AddWord("hundred", words);
  if (rest < 10) AddWord("oh", words);
  SayBelowThousand(rest, words);
}

// In alphabetical order, indexed by the letter's distance from 'a'.
const char* const kLetterNames[] = {"ay",  "bee", "see", "dee", "ee",  "ef",   "gee",  "aitch",      "eye",
                                    "jay", "kay", "el",  "em",  "en",  "oh",   "pee",  "cue",        "ar",
                                    "ess", "tee", "you", "vee", "double you", "ex", "why", "zee"};

struct CharacterName {
  char character;
  const char* name;
};
// ASCII only, since SpellEnglish compares a single byte with these.
const CharacterName kCharacterNames[] = {
    {'@', "at"},      {'.', "dot"},        {'-', "dash"},     {'_', "underscore"}, {'/', "slash"},
    {'+', "plus"},    {'#', "hash"},       {'*', "star"},     {'&', "and"},        {'%', "percent"},
    {',', "comma"},   {':', "colon"},      {'$', "dollar"},   {'=', "equals"},     {'\\', "backslash"},
    {'!', "exclamation mark"}, {'?', "question mark"}, {'\'', "apostrophe"}, {'"', "quote"}};

// Bytes of the UTF-8 character that starts at at: the first byte and the continuation bytes
// (10xxxxxx) after it, so 2 for "é". It is at least 1, which makes the loops that step by it end.
size_t CharacterLength(string_view text, size_t at) {
  size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

void SpellEnglish(string_view text, string* words) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharacterLength(text, at);
    const char c = text[at];
    if (IsBlank(c)) {
    } else if (IsDigit(c)) {
      AddWord(kDigitWords[c - '0'], words);
    } else if (Lower(c) >= 'a' && Lower(c) <= 'z') {
      AddWord(kLetterNames[Lower(c) - 'a'], words);
    } else {
      const char* name = nullptr;
      for (const CharacterName& known : kCharacterNames) {
        if (known.character == c) name = known.name;
      }
      // A character without a name, such as "é", is passed on with all its bytes; one byte alone
      // would be broken UTF-8.
      AddWord(name != nullptr ? string_view(name) : text.substr(at, length), words);
    }
    at += length;
  }
}

// Every character on its own, as a voice of another language says it alone.
void SpellApart(string_view text, string* words) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = CharacterLength(text, at);
    if (!IsBlank(text[at])) AddWord(text.substr(at, length), words);
    at += length;
  }
}

bool IsTelephoneSeparator(char c) {
  return c == ' ' || c == '-' || c == '.' || c == '(' || c == ')' || c == '/';
}

// Digit groups apart, a pause between them.
bool SayTelephone(string_view text, bool english, string* words) {
  // Whether digits have come since the last pause. It makes a run of separators give one comma: in
  // "(555) 123" the "(" adds none, the ")" adds it, and the blank after that adds none.
  bool groupOpen = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      AddWord(english ? string_view(kDigitWords[c - '0']) : text.substr(i, 1), words);
      groupOpen = true;
    } else if (c == '+' && i == 0) {
      AddWord(english ? "plus" : "+", words);
    } else if (IsTelephoneSeparator(c)) {
      if (groupOpen) *words += ',';
      groupOpen = false;
    } else {
      return false;
    }
  }
  // A separator at the end would leave a pause with nothing after it.
  if (!words->empty() && words->back() == ',') words->pop_back();
  // A text of separators alone has said nothing and is refused.
  return groupOpen || !words->empty();
}

// The fields of a date: numbers between separators.
bool DateFields(string_view text, std::vector<string_view>* fields) {
  size_t start = 0;
  // Goes one step past the last character, so that the end of the text closes the last field as a
  // separator would.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && IsDigit(text[i])) continue;
    if (i < text.size() && text[i] != '/' && text[i] != '-' && text[i] != '.' && text[i] != ' ') return false;
    // Two separators in a row, or one at either end, would make an empty field, on which std::stoi
    // in FieldValue would throw.
    if (i == start) return false;
    fields->push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return true;
}

// At most four digits, so std::stoi cannot overflow. -1 marks a longer field; it cannot be a real
// value, since the fields hold digits only.
int FieldValue(string_view field) { return field.size() > 4 ? -1 : std::stoi(string(field)); }

// format: which field is which, in order ("dmy"); empty: taken from the
// number of fields.
bool SayDate(string_view format, string_view text, string* words) {
  std::vector<string_view> fields;
  if (!DateFields(text, &fields)) return false;
  string order(format);
  if (order.empty()) {
    // Three fields are year first if the first has four digits, else month first: "2024-03-05" and
    // "3/5/2024" give the same date. Two fields are month and day, one is a year.
    order = fields.size() == 3 ? (fields[0].size() == 4 ? "ymd" : "mdy") : fields.size() == 2 ? "md" : "y";
  }
  // Also refuses four or more fields, for which the default above is a single "y".
  if (order.size() != fields.size()) return false;
  // 0 stands for a day or month not given, -1 for a year, since a year field may hold 0.
  int day = 0, month = 0, year = -1;
  for (size_t i = 0; i < order.size(); ++i) {
    const int value = FieldValue(fields[i]);
    if (value < 0) return false;
    (order[i] == 'd' ? day : order[i] == 'm' ? month : year) = value;
  }
  if (order.find('d') != string::npos && (day < 1 || day > 31)) return false;
  if (order.find('m') != string::npos && (month < 1 || month > 12)) return false;
  string dayWords;
  if (day > 0) {
    SayCardinal(static_cast<uint64_t>(day), &dayWords);
    MakeOrdinal(&dayWords);
  }
  // Decides the wording: "the fifth of March" where the day comes first, "March fifth" otherwise.
  // A day without a month is "the fifth".
  const bool dayFirst = order.find('d') != string::npos && order.find('m') != string::npos &&
                        order.find('d') < order.find('m');
  if (dayFirst) {
    AddWord("the", words);
    AddWord(dayWords, words);
    AddWord("of", words);
    AddWord(kMonthWords[month - 1], words);
  } else {
    if (month > 0) AddWord(kMonthWords[month - 1], words);
    if (month == 0 && day > 0) AddWord("the", words);
    AddWord(dayWords, words);
  }
  if (year >= 0) {
    // The comma follows a full date only: "March fifth, nineteen oh five", but "March nineteen oh
    // five".
    if (day > 0 && month > 0) *words += ',';
    SayYear(year, words);
  }
  return true;
}

bool SayTime(string_view text, string* words) {
  string_view half;
  // Cuts at the first character that cannot belong to the clock part: "3:30 pm" becomes "3:30" and
  // "pm", the blank between them trimmed off.
  const size_t letters = text.find_first_not_of("0123456789: ");
  if (letters != string_view::npos) {
    half = Trimmed(text.substr(letters));
    text = Trimmed(text.substr(0, letters));
    if (!SameNoCase(half, "am") && !SameNoCase(half, "a.m.") && !SameNoCase(half, "pm") && !SameNoCase(half, "p.m.")) {
      return false;
    }
  }
  std::vector<string_view> parts;
  size_t start = 0;
  // The end of the text counts as a last colon. start is then one past the size, which ends the
  // loop, so a text without a colon gives one part.
  for (size_t colon = text.find(':'); start <= text.size(); colon = text.find(':', start)) {
    if (colon == string_view::npos) colon = text.size();
    parts.push_back(text.substr(start, colon - start));
    start = colon + 1;
  }
  if (parts.size() > 3) return false;
  int values[3] = {0, 0, 0};
  for (size_t i = 0; i < parts.size(); ++i) {
    // The hour may have one digit, minutes and seconds need two: "3:05" is taken, "3:5" is not.
    if (!AllDigits(parts[i]) || parts[i].size() > 2 || (i > 0 && parts[i].size() != 2)) return false;
    values[i] = std::stoi(string(parts[i]));
  }
  const int hourLimit = half.empty() ? 24 : 12;
  // The hour is 1 to 12 with am or pm, and 0 to 24 without.
  if (values[0] > hourLimit || (!half.empty() && values[0] == 0) || values[1] > 59 || values[2] > 59) return false;
  SayCardinal(static_cast<uint64_t>(values[0]), words);
  // "15:00" is "fifteen o'clock", but "3:00 pm" is just "three pee em".
  if (values[1] == 0 && half.empty()) {
    AddWord("o'clock", words);
  } else if (values[1] > 0) {
    if (values[1] < 10) AddWord("oh", words);
    SayBelowThousand(values[1], words);
  }
  if (values[2] > 0) {
    AddWord("and", words);
    SayBelowThousand(values[2], words);
    AddWord(values[2] == 1 ? "second" : "seconds", words);
  }
  if (!half.empty()) AddWord(Lower(half[0]) == 'a' ? "ay em" : "pee em", words);
  return true;
}

// symbol is null for a currency that is marked by its code only.
struct Currency {
  const char* symbol;
  const char* code;
  const char* unit;
  const char* units;
  const char* hundredth;  // null: no smaller unit
  const char* hundredths;
};
const Currency kCurrencies[] = {
    {"$", "USD", "dollar", "dollars", "cent", "cents"},   {"€", "EUR", "euro", "euros", "cent", "cents"},
    {"£", "GBP", "pound", "pounds", "penny", "pence"},    {"¥", "JPY", "yen", "yen", nullptr, nullptr},
    {nullptr, "CHF", "franc", "francs", "centime", "centimes"}};

// A null mark matches nothing here and in EndsWith; the loop in SayCurrency passes null symbols
// without a check of its own.
bool StartsWith(string_view text, const char* start) {
  return start != nullptr && text.substr(0, string_view(start).size()) == start;
}
bool EndsWith(string_view text, const char* end) {
  return end != nullptr && text.size() >= string_view(end).size() &&
         text.substr(text.size() - string_view(end).size()) == end;
}

// The sign comes first, then the mark on either side of the number: "-$5" and "-5 EUR" are read,
// while "$-5" is refused because ReadWhole takes no sign.
bool SayCurrency(string_view text, string* words) {
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text = Trimmed(text.substr(1));
  }
  const Currency* currency = nullptr;
  for (const Currency& known : kCurrencies) {
    for (const char* mark : {known.symbol, known.code}) {
      if (StartsWith(text, mark)) {
        text = Trimmed(text.substr(string_view(mark).size()));
      } else if (EndsWith(text, mark)) {
        text = Trimmed(text.substr(0, text.size() - string_view(mark).size()));
      } else {
        continue;
      }
      // One mark is cut and no more, so in "$5 USD" the code stays in the text and ReadWhole
      // refuses it.
      currency = &known;
      break;
    }
    if (currency != nullptr) break;
  }
  if (currency == nullptr) return false;
  const size_t point = text.find('.');
  uint64_t whole = 0;
  if (!ReadWhole(text.substr(0, point), &whole)) return false;
  int fraction = 0;
  if (point != string_view::npos) {
    const string_view digits = text.substr(point + 1);
    // Exactly two decimals, because they are counted as hundredths: "1.5" would otherwise come out
    // as five cents. A currency without a smaller unit takes none.
    if (digits.size() != 2 || !AllDigits(digits) || currency->hundredth == nullptr) return false;
    fraction = std::stoi(string(digits));
  }
  if (negative) AddWord("minus", words);
  // A whole part of 0 is said only where there are no hundredths: "$0.05" is "five cents", "$0" is
  // "zero dollars".
  if (whole > 0 || fraction == 0) {
    SayCardinal(whole, words);
    AddWord(whole == 1 ? currency->unit : currency->units, words);
  }
  if (fraction > 0) {
    if (whole > 0) AddWord("and", words);
    SayBelowThousand(fraction, words);
    AddWord(fraction == 1 ? currency->hundredth : currency->hundredths, words);
  }
  return true;
}

// Takes "en" and tags that begin with "en-", in lower case only.
bool IsEnglish(const string& language) { return language == "en" || language.compare(0, 3, "en-") == 0; }

}  // namespace

// Names are matched exactly, case included. On false *kind is left as it was.
bool SayAsKindOf(string_view interpretAs, SayAsKind* kind) {
  struct Name {
    const char* name;
    SayAsKind kind;
  };
  static const Name kNames[] = {{"characters", SayAsKind::Characters}, {"spell-out", SayAsKind::Characters},
                                {"digits", SayAsKind::Digits},         {"cardinal", SayAsKind::Cardinal},
                                {"number", SayAsKind::Cardinal},       {"ordinal", SayAsKind::Ordinal},
                                {"telephone", SayAsKind::Telephone},   {"date", SayAsKind::Date},
                                {"time", SayAsKind::Time},             {"currency", SayAsKind::Currency}};
  for (const Name& name : kNames) {
    if (interpretAs == name.name) {
      *kind = name.kind;
      return true;
    }
  }
  return false;
}

bool IsDateFormat(string_view format) {
  for (const char* known : {"mdy", "dmy", "ymd", "md", "dm", "ym", "my", "d", "m", "y"}) {
    if (format == known) return true;
  }
  return false;
}

// format matters for dates only. In a language other than English the kinds from cardinal on
// return the trimmed text itself and count as said, which leaves the wording to the voice.
bool SayAs(SayAsKind kind, string_view format, string_view text, const string& language, string* words) {
  words->clear();
  text = Trimmed(text);
  if (text.empty()) return false;
  const bool english = IsEnglish(language);
  bool said = false;
  switch (kind) {
    case SayAsKind::Characters:
      english ? SpellEnglish(text, words) : SpellApart(text, words);
      said = !words->empty();
      break;
    case SayAsKind::Digits: {
      string digits;
      // Blanks between digits are dropped, so "12 34" is four digits. The return below leaves
      // *words empty, as nothing has been added yet.
      for (char c : text) {
        if (IsBlank(c)) continue;
        if (!IsDigit(c)) return false;
        digits += c;
      }
      english ? SayDigitsOneByOne(digits, words) : SpellApart(digits, words);
      said = true;
      break;
    }
    case SayAsKind::Telephone: said = SayTelephone(text, english, words); break;
    case SayAsKind::Cardinal: said = english ? SayNumber(text, words) : (*words = text, true); break;
    case SayAsKind::Ordinal: said = english ? SayOrdinal(text, words) : (*words = text, true); break;
    case SayAsKind::Date: said = english ? SayDate(format, text, words) : (*words = text, true); break;
    case SayAsKind::Time: said = english ? SayTime(text, words) : (*words = text, true); break;
    case SayAsKind::Currency: said = english ? SayCurrency(text, words) : (*words = text, true); break;
  }
  if (!said) words->clear();
  return said;
}

}  // namespace orvtts
