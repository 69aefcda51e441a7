#include "voices/flite/english_numbers_and_codes.h"

#include <cstring>

namespace orvtts::english {
namespace {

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

// Each group digit by digit, or letter by letter: 0061-2290, AB-20417-C.
void SayGroups(const Context& context, Words* words) {
  string_view text = context.name;
  while (!text.empty()) {
    size_t dash = text.find('-');
    string_view group = text.substr(0, dash);
    if (IsDigits(group)) {
      words->Digits(group);
    } else {
      words->Letters(group);
    }
    text.remove_prefix(dash == string_view::npos ? text.size() : dash + 1);
  }
}

// +33, +44: a country's calling code, before the groups of its number.
bool IsCallingCode(string_view name) {
  return name.size() >= 2 && name.size() <= 4 && name[0] == '+' && IsDigits(name.substr(1));
}

bool IsCountryCode(const Context& context) {
  return IsCallingCode(context.name) && context.joinsNext() && IsDigits(context.next().name);
}
void SayCountryCode(const Context& context, Words* words) {
  words->Add("plus");
  words->Digits(context.name.substr(1));
}

// 0845 600 789, +33 1 70 36 82 40: the groups after a first one with a
// leading zero, or after a calling code, all digit by digit.
bool IsInZeroLedNumber(const Context& context) {
  if (!IsDigits(context.name) || context.name.size() > 5) return false;
  const cst_item* earlier = item_prev(context.token);
  for (int i = 0; earlier != nullptr && i < 6; ++i, earlier = item_prev(earlier)) {
    string_view name = Feature(earlier, "name");
    if (!Feature(earlier, "punc").empty()) return false;
    if (IsCallingCode(name)) return true;
    if (!IsDigits(name) || name.size() > 5) return false;
    if (i < 4 && name.size() >= 3 && name[0] == '0') return true;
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
    {"card", 4},    {"room", 3},     {"voucher", 4}, {"membership", 4}, {"member", 4}, {"customer", 4},
    {"invoice", 4}, {"claim", 4},    {"case", 4},   {"tracking", 4}, {"confirmation", 4}, {"password", 3},
    {"box", 3},     {"suite", 3},    {"apt", 3},    {"apartment", 3}, {"reply", 3},
};

const Keyword* KeywordOf(string_view word) {
  for (const Keyword& keyword : kDigitKeywords) {
    if (SameNoCase(word, keyword.word)) return &keyword;
  }
  return nullptr;
}

// The words that may part a keyword from its digits.
bool IsBetweenKeywordAndDigits(string_view word) {
  return IsWordIn(word, {"is", "was", "number", "no", "ending", "ends", "in", "with", "starting"});
}

// PO Box 1234: a box number is a code ("a box of 250" is no box number).
bool IsBoxNumber(const Context& context, int back) {
  return IsWordIn(context.prev(back + 1).name, {"po", "p.o"});
}

// call 101, PIN 4821, ext. 4410, text STOP to 60777, flight EZ 118
bool IsFirstDigitsAfterKeyword(const Context& context) {
  int groups = 0;
  if (!IsDigitGroups(context.name, &groups)) return false;
  size_t digits = context.name.size() - (groups - 1);
  Neighbour before = context.prev();
  if (!before.present) return false;
  bool joined = before.punc.empty() || before.punc == "." || before.punc == ":";
  const Keyword* keyword = joined ? KeywordOf(before.name) : nullptr;
  // flight EZ 118, call NHS 111
  if (keyword == nullptr && before.punc.empty() && IsCapitals(before.name) && before.name.size() <= 5 &&
      context.prev(2).punc.empty()) {
    keyword = KeywordOf(context.prev(2).name);
  }
  // text STOP to 60777, reply STOP to 60123, call us on 101
  if (keyword == nullptr && before.punc.empty() && (SameNoCase(before.name, "to") || SameNoCase(before.name, "on"))) {
    for (int back = 2; back <= 4 && keyword == nullptr; ++back) {
      string_view earlier = context.prev(back).name;
      if (IsWordIn(earlier, {"text", "call", "dial", "reply"})) {
        keyword = KeywordOf(earlier);
      }
    }
  }
  // PIN is 4093, your PIN number is 4093, card ending in 4821 (not call in 2025)
  for (int back = 1; keyword == nullptr && back <= 3; ++back) {
    Neighbour between = context.prev(back);
    Neighbour earlier = context.prev(back + 1);
    if (!between.present || !between.punc.empty() || !IsBetweenKeywordAndDigits(between.name)) break;
    if (SameNoCase(between.name, "in") && !IsWordIn(earlier.name, {"ending", "ends"})) break;
    if (earlier.punc.empty()) keyword = KeywordOf(earlier.name);
  }
  if (keyword != nullptr && SameNoCase(keyword->word, "box") && !IsBoxNumber(context, 1)) return false;
  return keyword != nullptr && digits >= keyword->shortest;
}

// passcode is 583 204: the later groups of a code are digits too.
bool IsDigitsAfterKeyword(const Context& context) {
  if (IsFirstDigitsAfterKeyword(context)) return true;
  if (!IsDigits(context.name) || context.name.size() > 5) return false;
  for (int back = 1; back <= 3; ++back) {
    Context earlier = context.at(-back);
    if (earlier.token == nullptr || !earlier.punc.empty() || !IsDigits(earlier.name) || earlier.name.size() > 5) {
      return false;
    }
    if (IsFirstDigitsAfterKeyword(earlier)) return true;
  }
  return false;
}

// 1-800-555-0199: a North American number; its toll-free 800 is said
// "eight hundred", as callers say it.
bool IsNorthAmericanNumber(const Context& context) {
  string_view name = context.name;
  int groups = 0;
  return name.size() == 14 && StartsWith(name, "1-") && name[5] == '-' && name[9] == '-' &&
         IsDigitGroups(name, &groups) && groups == 4;
}
void SayNorthAmericanNumber(const Context& context, Words* words) {
  string_view area = context.name.substr(2, 3);
  words->Digits("1");
  if (area == "800") {
    words->Number(area);
  } else {
    words->Digits(area);
  }
  words->Digits(context.name.substr(6, 3));
  words->Digits(context.name.substr(10, 4));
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

// ---- FRACTION ----

struct VulgarFraction {
  const char* written;  // UTF-8
  const char* said;
};
const VulgarFraction kVulgarFractions[] = {
    {"\xC2\xBD", "a half"},         {"\xC2\xBC", "a quarter"},      {"\xC2\xBE", "three quarters"},
    {"\xE2\x85\x93", "a third"},     {"\xE2\x85\x94", "two thirds"},  {"\xE2\x85\x95", "a fifth"},
    {"\xE2\x85\x9B", "an eighth"},   {"\xE2\x85\x9C", "three eighths"}, {"\xE2\x85\x9D", "five eighths"},
    {"\xE2\x85\x9E", "seven eighths"},
};

// The vulgar fraction that text ends with, and where it starts.
const VulgarFraction* FractionAtEnd(string_view text, size_t* start) {
  for (const VulgarFraction& fraction : kVulgarFractions) {
    if (EndsWith(text, fraction.written)) {
      *start = text.size() - std::strlen(fraction.written);
      return &fraction;
    }
  }
  return nullptr;
}

// Words before which a half is "half": half the fare, half an hour, half price.
bool TakesBareHalf(string_view word) {
  return IsWordIn(word, {"the", "a", "an", "your", "our", "its", "their", "price", "fare", "of", "off"});
}

// ½, ¾, 1½ (one and a half), 2 ¼; 1/2 before "the" (half the fare).
bool IsFraction(const Context& context) {
  size_t start = 0;
  if (FractionAtEnd(context.name, &start) != nullptr) return start == 0 || IsDigits(context.name.substr(0, start));
  return context.name == "1/2" && TakesBareHalf(context.next().name) && context.joinsNext();
}

void SayFraction(const Context& context, Words* words) {
  size_t start = 0;
  const VulgarFraction* fraction = FractionAtEnd(context.name, &start);
  bool afterWhole = start > 0 || (IsDigits(context.prev().name) && context.joinsPrevious());
  if (start > 0) words->Number(context.name.substr(0, start));
  if (afterWhole) words->Add("and");
  bool half = fraction == nullptr || std::strcmp(fraction->said, "a half") == 0;
  if (half && !afterWhole && context.joinsNext() && TakesBareHalf(context.next().name)) {
    words->Add("half");
    return;
  }
  SayWords(fraction != nullptr ? fraction->said : "a half", words);
}

// ---- VERBATIM: the telephone's keys ----

bool IsKeyCharacter(char c) { return IsDigit(c) || c == '*' || c == '#'; }

// *, #, *3, 5#, #1 (number one)
bool IsKeys(const Context& context) {
  string_view name = context.name;
  return AllOf(name, IsKeyCharacter) && name.find_first_of("*#") != string_view::npos;
}
void SayKeys(const Context& context, Words* words) {
  string_view name = context.name;
  if (name.size() > 1 && name[0] == '#' && IsDigits(name.substr(1))) {
    // order #45821 as a code, as order 45821 is; #1 a number
    const Keyword* keyword = context.joinsPrevious() ? KeywordOf(context.prev().name) : nullptr;
    words->Add("number");
    if (keyword != nullptr && name.size() - 1 >= keyword->shortest) {
      words->Digits(name.substr(1));
    } else {
      words->Number(name.substr(1));
    }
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

// ---- LETTERS: codes ----

// QX47ZT, C7, 1AE: letters and digits one by one; A12 and 12A a letter and a number.
bool IsCode(const Context& context) {
  string_view name = context.name;
  if (name.size() < 2 || name.size() > kLongestPiece) return false;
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

// AB-20417-C, X-1234: groups of one to three capitals and of digits, each
// letter and digit said one by one. Two groups only with four digits or
// more, so that F-16 and M-25 keep their numbers.
bool IsHyphenatedCode(const Context& context) {
  string_view text = context.name;
  int groups = 0;
  bool letters = false, digits = false, longDigits = false;
  while (true) {
    size_t dash = text.find('-');
    string_view group = text.substr(0, dash);
    if (IsDigits(group)) {
      digits = true;
      longDigits = longDigits || group.size() >= 4;
    } else if (IsCapitals(group) && group.size() <= 3) {
      letters = true;
    } else {
      return false;
    }
    ++groups;
    if (dash == string_view::npos) break;
    text.remove_prefix(dash + 1);
  }
  return letters && digits && (groups >= 3 || longDigits);
}

const Rule kRules[] = {
    {"TELEPHONE", IsNorthAmericanNumber, SayNorthAmericanNumber},
    {"TELEPHONE", IsZeroLedGroups, SayGroups},
    {"TELEPHONE", IsCountryCode, SayCountryCode},
    {"TELEPHONE", IsInZeroLedNumber, SayGroups},
    {"DIGIT", IsDigitsAfterKeyword, SayGroups},
    {"CARDINAL", IsDescendingRange, SayRange},
    {"DECIMAL", IsDottedNumber, SayDottedNumber},
    {"FRACTION", IsFraction, SayFraction},
    {"VERBATIM", IsKeys, SayKeys},
    {"LETTERS", IsCode, SayCode},
    {"LETTERS", IsHyphenatedCode, SayGroups},
};

}  // namespace

bool IsMixedNumber(string_view text) {
  size_t start = 0;
  return FractionAtEnd(text, &start) != nullptr && start > 0 && IsDigits(text.substr(0, start));
}

std::span<const Rule> NumberAndCodeRules() { return kRules; }

}  // namespace orvtts::english
