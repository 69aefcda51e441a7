#include "voices/flite/english_letters_and_addresses.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "voices/flite/english_word_list.h"

namespace orvtts::english {
namespace {

// ---- ELECTRONIC ----

// The ends of domain names said as words, and those said as letters.
const char* const kDomainWords[] = {"com", "org", "net", "gov", "info", "co"};
const char* const kDomainLetters[] = {"edu", "io", "eu", "uk", "us", "tv", "ac"};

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
    } else if (size_t lengths[3], count = AllOf(run, IsLower) ? SplitIntoWords(run, lengths) : 0; count > 0) {
      // energyco, harbourinsure: the words run together
      for (size_t word = 0, at = 0; word < count; at += lengths[word++]) words->Add(run.substr(at, lengths[word]));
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
  // A caller types an address without its scheme, which a browser adds.
  for (string_view scheme : {"http://", "https://"}) {
    if (StartsWith(name, scheme) && name.size() > scheme.size()) name.remove_prefix(scheme.size());
  }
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

enum class Where { Anywhere, BeforeNumber, AfterName, BeforeName };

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
    {"etc", "et cetera", Where::Anywhere, false, false},
    {"mt", "mount", Where::BeforeName, false, true},
    {"incl", "including", Where::Anywhere, false, true},
    {"excl", "excluding", Where::Anywhere, false, true},
};

// 5th Ave, 57th St: an ordinal names a street as a name does.
bool IsOrdinal(string_view word) {
  if (word.size() < 3 || !IsDigit(word[0])) return false;
  string_view suffix = word.substr(word.size() - 2);
  return IsDigits(word.substr(0, word.size() - 2)) && IsWordIn(suffix, {"st", "nd", "rd", "th"});
}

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
        return before.present && (IsCapitalised(before.name) || before.name == "&" || IsOrdinal(before.name)) &&
                       IsCapitalised(context.name)
                   ? &abbreviation
                   : nullptr;
      case Where::BeforeName:
        return after.present && IsCapitalised(after.name) && IsLetters(after.name) && IsCapitalised(context.name)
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

// ---- VERBATIM: symbols ----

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

// Phase II, Part IV, Stage III: a Roman numeral after a word that numbers
// parts. Only I, V and X, so that Part C and Level D stay letters.
bool IsNumberingWord(string_view word) {
  return IsWordIn(word, {"phase", "part", "chapter", "stage", "level", "step", "volume", "book", "act", "scene",
                         "series", "tier", "round", "grade", "section"});
}

// The value of a numeral of I, V and X (1 to 39); 0 where it is none.
int SmallRomanValue(string_view word) {
  if (word.empty() || word.size() > 6) return 0;
  auto digit = [](char c) { return c == 'I' ? 1 : c == 'V' ? 5 : c == 'X' ? 10 : 0; };
  int value = 0;
  for (size_t i = 0; i < word.size(); ++i) {
    int here = digit(word[i]);
    if (here == 0) return 0;
    int next = i + 1 < word.size() ? digit(word[i + 1]) : 0;
    value += here < next ? -here : here;
  }
  // Only the usual spellings: the value written back must be the word.
  static const char* const kTens[] = {"", "X", "XX", "XXX"};
  static const char* const kUnits[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
  if (value <= 0 || value >= 40) return 0;
  char usual[8] = {};
  std::snprintf(usual, sizeof usual, "%s%s", kTens[value / 10], kUnits[value % 10]);
  return word == usual ? value : 0;
}

bool IsNumberedPart(const Context& context) {
  return SmallRomanValue(context.name) > 0 && context.joinsPrevious() && IsNumberingWord(context.prev().name);
}
void SayNumberedPart(const Context& context, Words* words) {
  char digits[4] = {};
  std::snprintf(digits, sizeof digits, "%d", SmallRomanValue(context.name));
  words->Number(digits);
}

// Wi-Fi, Co-op, Hi-Fi: a hyphenated word whose first part is written as a
// state is no address ("Madison, WI" is): each part is said as a word.
const char* const kStateCodes[] = {"al", "ak", "az", "ar", "ca", "co", "ct", "de", "fl", "ga", "hi", "id", "il",
                                   "in", "ia", "ks", "ky", "la", "me", "md", "ma", "mi", "mn", "ms", "mo", "mt",
                                   "ne", "nv", "nh", "nj", "nm", "ny", "nc", "nd", "oh", "ok", "or", "pa", "ri",
                                   "sc", "sd", "tn", "tx", "ut", "vt", "va", "wa", "wv", "wi", "wy", "dc"};

bool IsHyphenatedAfterState(const Context& context) {
  string_view first, rest;
  if (!SplitRange(context.name, &first, &rest) || first.size() != 2 || !IsLetters(first) || !IsLetters(rest)) {
    return false;
  }
  char lower[3] = {Lower(first[0]), Lower(first[1]), '\0'};
  return InTable(lower, kStateCodes, std::size(kStateCodes));
}
void SayHyphenatedWord(const Context& context, Words* words) {
  string_view first, rest;
  SplitRange(context.name, &first, &rest);
  for (string_view part : {first, rest}) {
    if (SaysAsWord(context, part)) {
      words->Add(part);
    } else {
      words->Letters(part);
    }
  }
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
                                 "TBA", "FYI",  "USB", "URL", "OTP", "ISO", "CET", "CEST", "EST", "EDT",
                                 "PST", "PDT",  "BST", "UTC", "IBAN", "EEA", "ESA", "PAYE", "VAT", "OAP", "SEO"};

// Acronyms said as words.
const char* const kSaidAsWords[] = {"PIN",  "NATO", "SIM", "ISA",  "NASA", "FIFA", "UEFA", "OPEC", "AIDS",
                                    "SARS", "RAM",  "ROM", "LAN",  "GIF",  "JPEG", "ACAS", "NICE", "SIMS", "ZIP"};

// Everyday words that a prompt writes in capitals for weight (text STOP,
// reply YES, FREE): neither Flite's lexicon nor its test for a pronounceable
// word tells them from an acronym, so they are listed.
const char* const kWordsInCapitals[] = {
    "ALL",  "AND",  "ANY",  "ARE",  "BACK", "BEST", "BUT",  "BUY",  "CALL", "CAN",  "CARD", "CASH", "CODE", "DAY",
    "DAYS", "DEAL", "DONE", "DUE",  "EACH", "EASY", "END",  "EXIT", "FAST", "FEE",  "FEES", "FIVE", "FOR",  "FOUR",
    "FREE", "FROM", "FULL", "GET",  "GIFT", "GOOD", "HALF", "HAS",  "HAVE", "HELP", "HERE", "HOLD", "HOME", "HOT",
    "HOUR", "HOW",  "INFO", "INTO", "JOIN", "JUST", "KEEP", "KEY",  "LAST", "LATE", "LESS", "LINE", "LIVE", "LOOK",
    "LOST", "LOW",  "MAIN", "MAKE", "MANY", "MENU", "MORE", "MOST", "MUST", "NAME", "NEAR", "NEED", "NEW",  "NEWS",
    "NEXT", "NINE", "NONE", "NOT",  "NOTE", "NOW",  "OFF",  "OLD",  "ONCE", "ONE",  "ONLY", "OPEN", "OUR",  "OUT",
    "OVER", "PAID", "PART", "PASS", "PAY",  "PLAN", "PLUS", "POST", "READ", "REAL", "RING", "SAFE", "SALE", "SAME",
    "SAVE", "SEE",  "SEND", "SHOP", "SHOW", "SIGN", "SIX",  "SOON", "STAY", "STOP", "SURE", "TAKE", "TALK", "TELL",
    "TEN",  "TEXT", "THAN", "THAT", "THE",  "THEM", "THEN", "THEY", "THIS", "TIME", "TOO",  "TOP",  "TRY",  "TWO",
    "UNIT", "USE",  "VERY", "VIEW", "WAIT", "WANT", "WAS",  "WAY",  "WEEK", "WELL", "WERE", "WHAT", "WHEN", "WHO",
    "WHY",  "WILL", "WIN",  "WITH", "WORK", "YEAR", "YES",  "YET",  "YOU",  "YOUR", "ZERO",
};

// IVR, FAQ, CEO, EZ: capitals said as letters.
bool IsLetterCode(string_view word) {
  if (!IsCapitals(word)) return false;
  if (word.size() == 2) return !InTable(word, kTwoLetterWords, std::size(kTwoLetterWords));
  return InTable(word, kAcronyms, std::size(kAcronyms));
}

bool IsWordInCapitals(string_view word) {
  return InTable(word, kSaidAsWords, std::size(kSaidAsWords)) ||
         InTable(word, kWordsInCapitals, std::size(kWordsInCapitals));
}

// Whether the token's sentence has lower-case words, so that its capitals
// stand out as letters.
bool InMixedCaseSentence(const cst_item* token) {
  const cst_item* first = token;
  while (item_prev(first) != nullptr) first = item_prev(first);
  for (const cst_item* item = first; item != nullptr; item = item_next(item)) {
    for (char c : Feature(item, "name")) {
      if (IsLower(c)) return true;
    }
  }
  return false;
}

// MOT, AER: three or four capitals in a mixed-case sentence are letters to a
// caller even where Flite would say them as a word.
bool IsCapitalsSpelt(const Context& context) {
  string_view name = context.name;
  return IsCapitals(name) && name.size() >= 3 && name.size() <= 4 && !IsWordInCapitals(name) &&
         SaysAsWord(context, name) && InMixedCaseSentence(context.token);
}

// the US: the country, not the word.
bool IsCountryInitials(const Context& context) {
  return context.name == "US" && context.joinsPrevious() && SameNoCase(context.prev().name, "the");
}

// our IT team: information technology inside a mixed-case sentence, not the
// word written in capitals beside others (DO IT NOW) or first (IT is).
bool IsInformationTechnology(const Context& context) {
  if (context.name != "IT" || item_prev(context.token) == nullptr || !InMixedCaseSentence(context.token)) return false;
  for (int side : {-1, 1}) {
    string_view beside = context.at(side).name;
    if (beside.size() >= 2 && IsCapitals(beside)) return false;
  }
  return true;
}

bool IsAcronym(const Context& context) {
  if (!IsLetterCode(context.name) && !IsCapitalsSpelt(context) && !IsCountryInitials(context) &&
      !IsInformationTechnology(context)) {
    return false;
  }
  Neighbour before = context.prev();
  bool afterName = before.present && IsCapitalised(before.name) && !IsCapitals(before.name);
  return !(IsRomanNumeral(context.name) && afterName);
}
void SayLetters(const Context& context, Words* words) {
  words->Letters(context.name);
}

// ATMs, FAQs, IDs: the letters, the last with its plural as one sound
// ("a t ems"); PINs as the word.
const char* const kLetterPlurals[] = {"ays",  "bees", "sees", "dees", "ees",  "efs",  "gees", "aitches", "eyes",
                                      "jays", "kays", "els",  "ems",  "ens",  "ohs",  "pees", "cues",    "ars",
                                      "esses", "tees", "yous", "vees", "double yous", "exes", "whys", "zees"};

bool IsPluralAcronym(const Context& context) {
  string_view name = context.name;
  if (name.size() < 3 || name.size() > 6 || name.back() != 's') return false;
  string_view letters = name.substr(0, name.size() - 1);
  return IsCapitals(letters) && !InTable(letters, kTwoLetterWords, std::size(kTwoLetterWords)) &&
         !InTable(letters, kWordsInCapitals, std::size(kWordsInCapitals));
}
void SayPluralAcronym(const Context& context, Words* words) {
  string_view letters = context.name.substr(0, context.name.size() - 1);
  if (InTable(letters, kSaidAsWords, std::size(kSaidAsWords))) {
    words->Add(context.name);
    return;
  }
  words->Letters(letters.substr(0, letters.size() - 1));
  SayWords(kLetterPlurals[letters.back() - 'A'], words);
}

const Rule kRules[] = {
    {"ELECTRONIC", IsElectronic, SayElectronic},
    {"ADDRESS", IsHouseNumber, SayHouseNumber},
    {"PLAIN", IsAbbreviation, SayAbbreviation},
    {"PLAIN", IsHyphenatedAfterState, SayHyphenatedWord},
    {"CARDINAL", IsNumberedPart, SayNumberedPart},
    {"VERBATIM", IsAmpersand, SayAmpersand},
    {"LETTERS", IsAcronym, SayLetters},
    {"LETTERS", IsPluralAcronym, SayPluralAcronym},
};

}  // namespace

std::span<const Rule> LetterAndAddressRules() { return kRules; }

}  // namespace orvtts::english
