// EnglishToken: what the English normaliser's rules share: a token of
// Flite's Token relation with its neighbours, the words a verbaliser says
// for it, the characters and numbers of written text, and the rule itself
// (a tagger's test and its verbaliser).
//
// Flite calls the token function inside the guarded analysis, where its
// error jump may leave any frame (flite_threads.h): everything here keeps to
// views, fixed buffers and Flite's own values, nothing with a destructor.
#ifndef ORVTTS_CORE_VOICES_FLITE_ENGLISH_TOKEN_H
#define ORVTTS_CORE_VOICES_FLITE_ENGLISH_TOKEN_H

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

#include "voices/flite/english_normaliser.h"

namespace orvtts::english {

using std::string_view;

constexpr size_t kLongestPiece = 64;  // longer digit strings and words are Flite's

// ---- characters and pieces of tokens ----

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
inline bool IsLetter(char c) { return IsUpper(c) || IsLower(c); }
inline char Lower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether text is not empty and test holds for every character.
bool AllOf(string_view text, bool (*test)(char));
inline bool IsDigits(string_view text) { return AllOf(text, IsDigit); }
inline bool IsLetters(string_view text) { return AllOf(text, IsLetter); }
inline bool IsCapitals(string_view text) { return AllOf(text, IsUpper); }
inline bool IsCapitalised(string_view text) { return !text.empty() && IsUpper(text[0]); }

bool SameNoCase(string_view text, string_view lowerWord);
// Whether text is one of words (lower case), whatever its case.
bool IsWordIn(string_view text, std::initializer_list<const char*> words);
bool InTable(string_view word, const char* const* table, size_t size);
inline bool StartsWith(string_view text, string_view start) { return text.substr(0, start.size()) == start; }
inline bool EndsWith(string_view text, string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Up to 9 digits as a number; -1 otherwise.
int Value(string_view digits);

// Whether digits say "one" (a singular): "1", "01", "00000000001".
bool IsOne(string_view digits);

// "9-5" as "9" and "5": one dash, neither side empty.
bool SplitRange(string_view text, string_view* from, string_view* to);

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

string_view Feature(const cst_item* item, const char* name);

struct Neighbour {
  string_view name;
  string_view punc;  // the punctuation that follows it
  bool present = false;
};

Neighbour At(const cst_item* token, int offset);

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

bool InLexicon(const Context& context, string_view word);

// Whether Flite would read an all-letters word as a word (in its lexicon or
// pronounceable) rather than spell it.
bool SaysAsWord(const Context& context, string_view word);

// ---- the words said, as Flite's list ----

// Built in reverse, as Flite builds its own lists. A verbaliser that finds
// it cannot say its token after all sets failed; the words are dropped.
struct Words {
  cst_val* reversed = nullptr;
  bool failed = false;

  void Add(string_view word);
  // Takes Flite's list of words.
  void AddAll(cst_val* list);
  void Expand(cst_val* (*expand)(const char*), string_view text);
  void Number(string_view digits);
  void Digits(string_view digits);
  void Letters(string_view letters);
  void Ordinal(string_view digits);
  // "07" as "oh seven", "45" as "forty five".
  void TwoDigits(string_view digits);
  cst_val* Take();
};

// The words of phrase, parted by spaces.
void SayWords(const char* phrase, Words* words);

// A period that ends an abbreviation is no sentence end: its pause goes.
void DropPeriod(const Context& context, bool beforeAnything);

// ---- numbers written with commas, decimals, signs ----

// "1,200.50": whole "1200" (commas dropped, into whole), fraction "50".
struct Amount {
  char whole[kLongestPiece + 1] = {};
  string_view fraction;
  bool valid = false;
};

Amount ReadAmount(string_view text);

// A number as written: "12", "2.5", "1,200", "-3".
bool IsNumber(string_view text);
void SayNumber(string_view text, Words* words);

// ---- the rules ----

// One rule of the tagger: the class it gives, whether it recognises the
// token in its context, and how it says it. The first rule that recognises a
// token says it; a token no rule recognises is Flite's.
struct Rule {
  const char* semioticClass;  // as the text-normalisation datasets name it
  bool (*recognises)(const Context&);
  void (*says)(const Context&, Words*);
};

}  // namespace orvtts::english

#endif
