/*
 * Rewrites German and French text so that money, dates, times, abbreviations and telephone keys
 * are written out in words, or in digits eSpeak NG can read one after another; text in other
 * languages comes back as it was. RewriteForEspeak picks the language, leaves closed [[...]]
 * phoneme input alone and sends each stretch around it through Rewrite. That expands
 * abbreviations, runs the language's regex rules in table order and then names the keys, each step
 * reading the result of the one before. A rule's function may decline a match, which that rule
 * then leaves as written. ICU formatters and compiled patterns are kept per thread.
 */
#include "voices/espeak/espeak_text_rewrite.h"

#include <unicode/locid.h>
#include <unicode/rbnf.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <regex>
#include <string_view>

namespace orvtts {
namespace {

// Much of the code below tests for German and takes anything else as French, so a third language
// needs its own branch in each of those places.
enum class Language { German, French };

// ---- numbers in words, through ICU ----

// ICU's formatters are made once per thread (eSpeak NG speaks in one thread
// at a time, but nothing here needs to know that).
class Speller {
 public:
  explicit Speller(const char* locale) {
    // A failure is not reported: format_ stays null, and Say then gives digits.
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, icu::Locale(locale), status);
    if (U_SUCCESS(status)) format_ = std::move(made);
  }
  // number in words by ruleSet ("%spellout-ordinal-n"); digits if ICU cannot.
  std::string Say(long number, const char* ruleSet) const {
    std::string words;
    if (format_ != nullptr) {
      icu::UnicodeString said;
      icu::FieldPosition position;
      UErrorCode status = U_ZERO_ERROR;
      // The cast picks ICU's 64-bit overload whatever the width of long. A rule set name the
      // locale lacks sets status, and words stays empty.
      format_->format(static_cast<int64_t>(number), icu::UnicodeString(ruleSet), said, position, status);
      if (U_SUCCESS(status)) said.toUTF8String(words);
    }
    // Covers both a missing formatter and a failed format call, so a caller gets something to say
    // either way.
    if (words.empty()) return std::to_string(number);
    // German spell-out marks where a long word may break: soft hyphens.
    for (size_t at; (at = words.find("\xC2\xAD")) != std::string::npos;) words.erase(at, 2);
    return words;
  }

 private:
  std::unique_ptr<icu::RuleBasedNumberFormat> format_;
};

// The first call in a thread makes both formatters, whichever language it asks for; the reference
// holds for as long as the thread runs.
const Speller& SpellerFor(Language language) {
  thread_local const Speller german("de");
  thread_local const Speller french("fr");
  return language == Language::German ? german : french;
}

// ---- shared pieces ----

bool IsWordByte(char c) {
  // Each byte of a non-ASCII character counts as part of a word, so "ä" and "é" do, but so do "€"
  // and "°". The unsigned value is needed because isalnum is undefined for negative ones.
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || u >= 0x80;
}

// The digits of text as a number; -1 past 18 digits, more than a long holds,
// which a rule then leaves as written for eSpeak NG to read.
constexpr int kLongestNumber = 18;

// Whatever is not a digit is skipped, so "1.250" and "1 250" both give 1250, while "--" and an
// empty group give 0. Leading zeros count towards the 18 digits.
long Number(const std::string& text) {
  long number = 0;
  int digits = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    if (++digits > kLongestNumber) return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::string Digits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

// The word before position at, lower case ASCII ("am" in "am 3. März").
std::string WordBefore(const std::string& text, size_t at) {
  size_t end = at;
  while (end > 0 && text[end - 1] == ' ') --end;
  // Just blanks were skipped above, so after a comma or at the start of text the word comes out
  // empty.
  size_t start = end;
  while (start > 0 && IsWordByte(text[start - 1])) --start;
  std::string word = text.substr(start, end - start);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

// What a rule makes of one match; false leaves the match as it was.
using Verbalise = bool (*)(Language language, const std::smatch& match, const std::string& text, std::string* said);

// The groups of pattern and the group numbers verbalise reads belong together: adding or moving a
// group in one means changing the other.
struct Rule {
  const char* pattern;
  Verbalise verbalise;
  bool wholeWords;  // the match must neither start nor end inside a word
};

// Matches are sought in text as it came in, while the result grows in a string of its own, because
// the iterator and its matches point into text. copied marks how much of text the result already
// covers.
std::string ApplyRule(Language language, const Rule& rule, const std::regex& pattern, const std::string& text) {
  std::string rewritten;
  size_t copied = 0;
  bool changed = false;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
    const std::smatch& match = *it;
    size_t start = static_cast<size_t>(match.position(0));
    size_t end = start + static_cast<size_t>(match.length(0));
    // An edge lies inside a word when the bytes on both sides of it are word bytes. In "A12:30"
    // the match "12:30" begins between "A" and "1" and is skipped.
    if (rule.wholeWords && ((start > 0 && IsWordByte(text[start - 1]) && IsWordByte(text[start])) ||
                            (end < text.size() && IsWordByte(text[end]) && IsWordByte(text[end - 1])))) {
      continue;
    }
    std::string said;
    // On false copied stays where it is, so the match goes over unchanged with the next stretch
    // that is appended.
    if (!rule.verbalise(language, match, text, &said)) continue;
    rewritten.append(text, copied, start - copied);
    rewritten += said;
    copied = end;
    changed = true;
  }
  if (!changed) return text;
  rewritten.append(text, copied, std::string::npos);
  return rewritten;
}

// ---- money ----

struct Currency {
  const char* symbols[3];
  const char* german[2];  // the unit, the hundredth
  const char* french[3];  // the unit, its plural, the hundredth
  // Chooses "une" over "un" for one unit, and the feminine spelling for larger amounts.
  bool frenchFeminine;
};

// Listing a symbol here is not enough: the money patterns must name it too. The German
// amount-first rule has "Euro", for instance, while the French one does not.
const Currency kCurrencies[] = {
    {{"€", "EUR", "Euro"}, {"Euro", "Cent"}, {"euro", "euros", "centimes"}, false},
    {{"£", "GBP", nullptr}, {"Pfund", "Pence"}, {"livre", "livres", "pence"}, true},
    {{"$", "USD", nullptr}, {"Dollar", "Cent"}, {"dollar", "dollars", "cents"}, false},
};

// Compares the whole symbol, case included; unused places in symbols are null and passed over.
const Currency* FindCurrency(const std::string& symbol) {
  for (const Currency& currency : kCurrencies) {
    for (const char* known : currency.symbols) {
      if (known != nullptr && symbol == known) return &currency;
    }
  }
  return nullptr;
}

// "12 Euro 50", "ein Pfund", "50 Cent"; "12 euros 50", "une livre", "50 centimes".
std::string SayMoney(Language language, const Currency& currency, long whole, long hundredths) {
  bool german = language == Language::German;
  // An amount below one unit names the hundredth alone, so "0,50 €" becomes "50 Cent"; with no
  // hundredths either, it goes on to "0 Euro".
  if (whole == 0 && hundredths > 0) {
    return std::to_string(hundredths) + " " + (german ? currency.german[1] : currency.french[2]);
  }
  std::string amount = std::to_string(whole);
  if (whole == 1) amount = german ? "ein" : currency.frenchFeminine ? "une" : "un";
  // Digits show no gender, so from 2 up a feminine unit gets its number in words.
  if (!german && currency.frenchFeminine && whole > 1) amount = SpellerFor(language).Say(whole, "%spellout-cardinal-feminine");
  // French keeps the singular for 0 as well as 1, hence the test for more than 1: "0 euro", "2
  // euros".
  std::string said = amount + " " + (german ? currency.german[0] : currency.french[whole > 1 ? 1 : 0]);
  if (hundredths > 0) said += " " + std::to_string(hundredths);
  return said;
}

// symbol, amount, hundredths: "£12.50", "€ 1.250,00", "USD 3".
bool MoneySymbolFirst(Language language, const std::smatch& match, const std::string&, std::string* said) {
  // For "€ 1.250,00" the groups are "€", "1.250" and "00": whole is 1250, hundredths is 0, and
  // "1250 Euro" is said. A group that did not take part reads as empty, so as 0.
  const Currency* currency = FindCurrency(match[1].str());
  long whole = Number(match[2].str());
  if (currency == nullptr || whole < 0) return false;
  *said = SayMoney(language, *currency, whole, Number(match[3].str()));
  return true;
}

// amount, hundredths, symbol: "12,50 €", "1 250,00 €", "3 Euro".
bool MoneyAmountFirst(Language language, const std::smatch& match, const std::string&, std::string* said) {
  const Currency* currency = FindCurrency(match[3].str());
  long whole = Number(match[1].str());
  // whole is negative when the amount has more than 18 digits; the match then stays as written.
  if (currency == nullptr || whole < 0) return false;
  *said = SayMoney(language, *currency, whole, Number(match[2].str()));
  return true;
}

// ---- dates ----

const char* const kGermanMonths[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                     "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
const char* const kFrenchMonths[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                     "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};

// German ordinals take the case of the words before: "am dritten", "der dritte".
std::string GermanDay(long day, const std::string& text, size_t at) {
  static const char* const kDativeOrAccusative[] = {"am", "vom", "zum", "beim", "im", "dem", "den", "seit", "bis", "ab"};
  // at is where the day's digits start, so this is the word in front of the date. When it is none
  // of those listed, the plain ordinal is kept.
  std::string before = WordBefore(text, at);
  const char* ruleSet = "%spellout-ordinal";
  for (const char* word : kDativeOrAccusative) {
    if (before == word) ruleSet = "%spellout-ordinal-n";
  }
  return SpellerFor(Language::German).Say(day, ruleSet);
}

// month indexes the name tables unchecked, so callers must pass 1 to 12. An empty year means that
// none was written.
std::string SayDate(Language language, long day, long month, const std::string& year, const std::string& text,
                    size_t at) {
  std::string said;
  if (language == Language::German) {
    said = GermanDay(day, text, at) + " " + kGermanMonths[month - 1];
  } else {
    // French uses an ordinal for the first of the month alone: "premier mars", but "2 mars".
    said = (day == 1 ? std::string("premier") : std::to_string(day)) + " " + kFrenchMonths[month - 1];
  }
  if (!year.empty()) {
    // A two-digit year stays in digits, since the year rule set would need the century.
    said += " " + (year.size() == 4 ? SpellerFor(language).Say(Number(year), "%spellout-numbering-year") : year);
  }
  return said;
}

// "12.03.2026", "12/03/2026"
bool NumericDate(Language language, const std::smatch& match, const std::string& text, std::string* said) {
  long day = Number(match[1].str());
  long month = Number(match[2].str());
  // Keeps month inside the name tables as well as turning away numbers that merely look like a
  // date, such as "45.10.2026".
  if (day < 1 || day > 31 || month < 1 || month > 12) return false;
  *said = SayDate(language, day, month, match[3].str(), text, static_cast<size_t>(match.position(0)));
  return true;
}

// "am 3. März", "3. Okt."
bool GermanDayOfMonth(Language, const std::smatch& match, const std::string& text, std::string* said) {
  long day = Number(match[1].str());
  if (day < 1 || day > 31) return false;
  std::string month = match[2].str();
  for (long m = 1; m <= 12; ++m) {
    // Full names and short forms are both matched as a beginning of the full name, so "Okt" finds
    // "Oktober". The short forms in the pattern each begin one month's name; a shorter "Ju" would
    // take Juni for Juli too.
    if (std::string(kGermanMonths[m - 1]).compare(0, month.size(), month) == 0) {
      *said = SayDate(Language::German, day, m, "", text, static_cast<size_t>(match.position(0)));
      // A year after the month is not part of the match and stays in the text as digits.
      return true;
    }
  }
  return false;
}

// ---- clock times ----

// "9 Uhr 30", "ein Uhr"; "neuf heures 30", "une heure".
bool ClockTime(Language language, const std::smatch& match, const std::string&, std::string* said) {
  long hours = Number(match[1].str());
  // The French "9 h" has no minutes group, which then counts as 0.
  long minutes = match[2].matched ? Number(match[2].str()) : 0;
  // Hours run to 24, so "24:00" is a time while "25:10" stays as written.
  if (hours > 24 || minutes > 59) return false;
  if (language == Language::German) {
    *said = (hours == 1 ? std::string("ein") : std::to_string(hours)) + " Uhr";
  } else {
    *said = SpellerFor(language).Say(hours, "%spellout-cardinal-feminine") + (hours > 1 ? " heures" : " heure");
  }
  // Full hours say no minutes, and a leading zero is lost: "9:00" gives "9 Uhr", "9:05" gives "9
  // Uhr 5".
  if (minutes > 0) *said += " " + std::to_string(minutes);
  return true;
}

// ---- telephone numbers (German) ----

// "0800 123 456" -> "0 8 0 0, 1 2 3, 4 5 6"; "+49 (0)30 1234" -> "plus 4 9, 3 0, 1 2 3 4".
bool GermanTelephone(Language, const std::smatch& match, const std::string&, std::string* said) {
  std::string number = match[0].str();
  // Shorter numbers that begin with 0 or +, such as "0123", are left alone. The 0 of a "(0)"
  // counts towards the six.
  if (Digits(number).size() < 6) return false;
  said->clear();
  bool inGroup = false;
  for (size_t i = 0; i < number.size(); ++i) {
    char c = number[i];
    if (c == '+') {
      *said += "plus ";
    } else if (c == '(' && number.compare(i, 3, "(0)") == 0) {
      // Together with the loop's own step this passes all three bytes of "(0)", the trunk zero
      // that is not dialled after a country code.
      i += 2;
    } else if (c >= '0' && c <= '9') {
      // The blank keeps the digits apart, so that they are read one by one and not as a single
      // number.
      if (inGroup) *said += ' ';
      *said += c;
      inGroup = true;
    } else if (inGroup) {
      *said += ", ";
      // With inGroup cleared, a comma follows digits only, and the next digit starts its group
      // without a blank.
      inGroup = false;
    }
  }
  while (!said->empty() && (said->back() == ' ' || said->back() == ',')) said->pop_back();
  return true;
}

// ---- abbreviations and keys ----

struct Abbreviation {
  const char* written;
  const char* said;
};

// Matched by exact bytes and case, with the first fitting row taken. Each of these has a period,
// which is what lets such a text past the early return in Rewrite.
const Abbreviation kGermanAbbreviations[] = {
    {"z. B.", "zum Beispiel"}, {"z.B.", "zum Beispiel"},     {"d. h.", "das heißt"},     {"d.h.", "das heißt"},
    {"u. a.", "unter anderem"}, {"u.a.", "unter anderem"},   {"usw.", "und so weiter"},  {"bzw.", "beziehungsweise"},
    {"Dr.", "Doktor"},         {"Prof.", "Professor"},       {"Nr.", "Nummer"},          {"ca.", "circa"},
    {"Str.", "Straße"},        {"Tel.", "Telefon"},          {"inkl.", "inklusive"},     {"zzgl.", "zuzüglich"},
    {"ggf.", "gegebenenfalls"}, {"evtl.", "eventuell"},      {"Hr.", "Herr"},            {"Std.", "Stunden"},
    {"Min.", "Minuten"},       {"Mio.", "Millionen"},        {"Mrd.", "Milliarden"},     {"MwSt.", "Mehrwertsteuer"},
};

// "Dr." has to stand before "Dr", which would match first and leave the period behind in the
// middle of a sentence. A row with neither a period nor "°" must also be named in Rewrite's early
// return, or a text holding nothing else to rewrite never gets here.
const Abbreviation kFrenchAbbreviations[] = {
    {"c.-à-d.", "c'est-à-dire"}, {"MM.", "Messieurs"}, {"Mmes", "Mesdames"}, {"Mme", "Madame"},
    {"Mlle", "Mademoiselle"},    {"Dr.", "Docteur"},   {"Dr", "Docteur"},    {"n°", "numéro"},
    {"N°", "numéro"},            {"etc.", "et cetera"}, {"tél.", "téléphone"}, {"Tél.", "téléphone"},
    {"av.", "avenue"},           {"env.", "environ"},  {"cf.", "confer"},    {"SVP", "s'il vous plaît"},
    {"svp", "s'il vous plaît"},
};

bool StartsWithAt(const std::string& text, size_t at, const char* prefix) {
  // at may equal the length of text but not pass it, or compare throws; a prefix that runs over
  // the end simply differs.
  return text.compare(at, std::strlen(prefix), prefix) == 0;
}

// The next character after at that is not a blank, or 0.
char NextNonBlank(const std::string& text, size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  // at may lie past the end, as it can when Abbreviations looks two or three bytes ahead. A line
  // break is not a blank here and is returned.
  return at < text.size() ? text[at] : 0;
}

// An abbreviation that ends the text keeps its period: the sentence still ends.
std::string Abbreviations(Language language, const std::string& text) {
  std::string rewritten;
  bool changed = false;
  size_t at = 0;
  while (at < text.size()) {
    // Looks at the text as given, not at what has been rewritten, so an abbreviation inside a
    // longer word is not expanded.
    bool startsWord = at == 0 || !IsWordByte(text[at - 1]);
    const char* said = nullptr;
    size_t length = 0;
    if (startsWord) {
      auto consider = [&](const char* written, const char* meaning) {
        // The first hit stands: once said is set, later rows and the special cases below are
        // passed over.
        if (said != nullptr || !StartsWithAt(text, at, written)) return;
        size_t end = at + std::strlen(written);
        // Stops "Dr" from matching in "Drap". An abbreviation that ends in a period passes, as a
        // period is not a word byte.
        if (end < text.size() && IsWordByte(text[end]) && IsWordByte(text[end - 1])) return;
        said = meaning;
        length = end - at;
      };
      if (language == Language::German) {
        for (const Abbreviation& a : kGermanAbbreviations) consider(a.written, a.said);
      } else {
        for (const Abbreviation& a : kFrenchAbbreviations) consider(a.written, a.said);
        // "M. Dupont" (not "M." ending a sentence); "p. 12", "pp. 3-5".
        char next = NextNonBlank(text, at + 2);
        if (said == nullptr && StartsWithAt(text, at, "M.") && std::isupper(static_cast<unsigned char>(next))) {
          said = "Monsieur";
          length = 2;
        }
        if (said == nullptr && StartsWithAt(text, at, "p.") && std::isdigit(static_cast<unsigned char>(next))) {
          said = "page";
          length = 2;
        }
        if (said == nullptr && StartsWithAt(text, at, "pp.") &&
            std::isdigit(static_cast<unsigned char>(NextNonBlank(text, at + 3)))) {
          said = "pages";
          length = 3;
        }
      }
    }
    if (said == nullptr) {
      // Copies byte by byte; the later bytes of a character follow in turn, so it arrives whole.
      rewritten += text[at++];
      continue;
    }
    rewritten += said;
    // Blanks alone after the abbreviation still count as the end of the text: "usw. " becomes "und
    // so weiter. ".
    if (text[at + length - 1] == '.' && NextNonBlank(text, at + length) == 0) rewritten += '.';
    at += length;
    changed = true;
  }
  return changed ? rewritten : text;
}

// "#" and "*" as the telephone's keys: alone, or beside digits ("*3", "123#").
std::string TelephoneKeys(Language language, const std::string& text) {
  const char* hash = language == Language::German ? "Raute" : "dièse";
  const char* star = language == Language::German ? "Stern" : "étoile";
  std::string rewritten;
  bool changed = false;
  for (size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    bool key = c == '#' || c == '*';
    if (key) {
      // The edges of the text count as blanks, so a key that is the whole text is named.
      char before = at > 0 ? text[at - 1] : ' ';
      char after = at + 1 < text.size() ? text[at + 1] : ' ';
      auto apart = [](char neighbour) {
        return neighbour == ' ' || std::isdigit(static_cast<unsigned char>(neighbour)) ||
               std::strchr(".,;:!?()\"'\n\t", neighbour) != nullptr;
      };
      // Both neighbours must qualify: "C#" keeps its sign because of the letter, and "**" stays
      // because each star is the other's neighbour.
      key = apart(before) && apart(after);
    }
    if (!key) {
      rewritten += c;
      continue;
    }
    char before = at > 0 ? text[at - 1] : ' ';
    char after = at + 1 < text.size() ? text[at + 1] : ' ';
    // The word would otherwise run into the digit: "123#" becomes "123 Raute", and "*3" becomes
    // "Stern 3".
    if (std::isdigit(static_cast<unsigned char>(before))) rewritten += ' ';
    rewritten += c == '#' ? hash : star;
    if (std::isdigit(static_cast<unsigned char>(after))) rewritten += ' ';
    changed = true;
  }
  return changed ? rewritten : text;
}

// ---- the rules of each language, in the order they apply ----

// A whole number, with "." (German), or blanks (French) between thousands.
#define ORVTTS_AMOUNT "(\\d{1,3}(?:[. ]\\d{3})+|\\d+)"
// Also takes the dash written for no hundredths: "12,-- €" has "--" in this group, which Number
// turns into 0, leaving "12 Euro".
#define ORVTTS_HUNDREDTHS "(?:[.,](\\d{2}|--?))?"

// The "Uhr" rule must run before the bare time, which would turn "9:30 Uhr" into "9 Uhr 30 Uhr".
// Symbols such as "€" are alternatives and not a bracket class, because std::regex over char works
// on bytes and a class would match just one of the three.
const Rule kGermanRules[] = {
    {"(€|£|\\$|EUR|GBP|USD) ?" ORVTTS_AMOUNT ORVTTS_HUNDREDTHS, MoneySymbolFirst, true},
    {ORVTTS_AMOUNT ORVTTS_HUNDREDTHS " ?(€|£|\\$|EUR|Euro|GBP|USD)", MoneyAmountFirst, true},
    {"(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})", NumericDate, true},
    {"(\\d{1,2})\\. ?(Januar|Februar|März|April|Mai|Juni|Juli|August|September|Oktober|November|Dezember|"
     "Jan|Feb|Mär|Apr|Jun|Jul|Aug|Sept|Sep|Okt|Nov|Dez)\\.?",
     GermanDayOfMonth, true},
    {"(\\d{1,2})[.:](\\d{2}) ?Uhr", ClockTime, true},
    {"(\\d{1,2}):(\\d{2})(?![\\d:])", ClockTime, true},
    {"(?:\\+\\d{1,3}(?: ?\\(0\\))?|0\\d+)(?:[ /-]?\\d+)*", GermanTelephone, true},
};

// The "h" rule relies on wholeWords: in "9 hommes" it matches "9 h", which ends inside a word and
// is dropped. Dates need a four-digit year here, while the German rule takes two digits as well.
const Rule kFrenchRules[] = {
    {"(€|£|\\$|EUR|GBP|USD) ?" ORVTTS_AMOUNT ORVTTS_HUNDREDTHS, MoneySymbolFirst, true},
    {ORVTTS_AMOUNT ORVTTS_HUNDREDTHS " ?(€|£|\\$|EUR|GBP|USD)", MoneyAmountFirst, true},
    {"(\\d{1,2})[/.](\\d{1,2})[/.](\\d{4})", NumericDate, true},
    {"(\\d{1,2}) ?h ?(\\d{2})?", ClockTime, true},
    {"(\\d{1,2}):(\\d{2})(?![\\d:])", ClockTime, true},
};

#undef ORVTTS_AMOUNT
#undef ORVTTS_HUNDREDTHS

// The rules' patterns, compiled once per thread.
template <size_t N>
const std::vector<std::regex>& Compiled(const Rule (&rules)[N]) {
  // Kept per N and not per table: the 7 German and 5 French rules give two separate lists. Tables
  // of equal length would share the patterns of whichever was compiled first, so their lengths
  // must differ.
  thread_local const std::vector<std::regex> compiled = [&rules] {
    std::vector<std::regex> patterns;
    // One pattern for each rule in the same order, since ApplyRules pairs them by index; optimize
    // spends more on compiling to match faster later.
    for (const Rule& rule : rules) patterns.emplace_back(rule.pattern, std::regex::ECMAScript | std::regex::optimize);
    return patterns;
  }();
  return compiled;
}

// text is carried from rule to rule, so whatever one rule writes can be matched by those after it.
template <size_t N>
std::string ApplyRules(Language language, const Rule (&rules)[N], std::string text) {
  const std::vector<std::regex>& patterns = Compiled(rules);
  for (size_t i = 0; i < N; ++i) text = ApplyRule(language, rules[i], patterns[i], text);
  return text;
}

std::string Rewrite(Language language, const std::string& text) {
  // Most texts hold nothing to rewrite: no digit, key, currency or period.
  if (text.find_first_of("0123456789#*.€£$°") == std::string::npos && text.find("Mme") == std::string::npos &&
      text.find("Mlle") == std::string::npos && text.find("Dr") == std::string::npos &&
      text.find("SVP") == std::string::npos && text.find("svp") == std::string::npos) {
    // The search goes by single bytes, so another character that shares a byte with "€" or "°"
    // gets past it; that costs time but changes nothing. The words listed are the French
    // abbreviations without a period.
    return text;
  }
  std::string rewritten = Abbreviations(language, text);
  // Every rule reads a number: without a digit, none can match.
  if (rewritten.find_first_of("0123456789") != std::string::npos) {
    rewritten = language == Language::German ? ApplyRules(language, kGermanRules, rewritten)
                                             : ApplyRules(language, kFrenchRules, rewritten);
  }
  return TelephoneKeys(language, rewritten);
}

}  // namespace

std::string RewriteForEspeak(const std::string& language, const std::string& text) {
  Language which;
  // The hyphen keeps a code that merely begins with "de" from counting as German. The comparison
  // minds case, so codes must come in lower case.
  if (language == "de" || language.rfind("de-", 0) == 0) {
    which = Language::German;
  } else if (language == "fr" || language.rfind("fr-", 0) == 0) {
    which = Language::French;
  } else {
    return text;
  }
  if (text.find("[[") == std::string::npos) return Rewrite(which, text);
  // Phonemes from the user's lexicon: only the text between them is rewritten.
  std::string rewritten;
  // Phoneme names must stay out of the rules' reach: "3" and "*" are names in eSpeak NG's codes,
  // but a number and a key to the rules. In "Um [[ze:]] 9:30" the stretches "Um " and " 9:30" are
  // rewritten, and the phonemes between are copied.
  size_t at = 0;
  while (at < text.size()) {
    size_t open = text.find("[[", at);
    size_t close = open == std::string::npos ? std::string::npos : text.find("]]", open);
    // Reached when no [[ is left, or when one is never closed; in that case the brackets and what
    // follows are rewritten as plain text.
    if (close == std::string::npos) {
      rewritten += Rewrite(which, text.substr(at));
      break;
    }
    // Each stretch is rewritten as a text of its own, so no match reaches across phonemes.
    rewritten += Rewrite(which, text.substr(at, open - at));
    rewritten.append(text, open, close + 2 - open);
    at = close + 2;
  }
  return rewritten;
}

}  // namespace orvtts
