/*
 * Turns a token's written text into the list of words Flite says for it. The rules read a token
 * and its neighbours as views, test the text, then push words onto a Words, which keeps them
 * reversed until Take hands them over in spoken order. A step that cannot say its text only sets
 * failed, and later steps still run; Take then frees the words and returns null.
 */
#include "voices/flite/english_token.h"

#include "voices/flite/flite_undeclared.h"

namespace orvtts::english {

bool AllOf(string_view text, bool (*test)(char)) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!test(c)) return false;
  }
  return true;
}

// Only text is lowered, so a capital in lowerWord never matches.
bool SameNoCase(string_view text, string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != lowerWord[i]) return false;
  }
  return true;
}

bool IsWordIn(string_view text, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (SameNoCase(text, word)) return true;
  }
  return false;
}

bool InTable(string_view word, const char* const* table, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (word == table[i]) return true;
  }
  return false;
}

int Value(string_view digits) {
  // Nine digits at most, 999999999, fit an int; a tenth could overflow it.
  if (!IsDigits(digits) || digits.size() > 9) return -1;
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

bool IsOne(string_view digits) {
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  return digits == "1";
}

// from and to are written even for "1-2-3", which gives "1" and "2-3" and returns false, so use
// them only on true.
bool SplitRange(string_view text, string_view* from, string_view* to) {
  size_t dash = text.find('-');
  if (dash == string_view::npos || dash == 0) return false;
  *from = text.substr(0, dash);
  *to = text.substr(dash + 1);
  return !to->empty() && to->find('-') == string_view::npos;
}

string_view Feature(const cst_item* item, const char* name) {
  if (item == nullptr || !item_feat_present(item, name)) return {};
  return item_feat_string(item, name);
}

// Walking off either end of the relation gives a Neighbour with present false and empty views;
// offset 0 is the token itself.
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

bool InLexicon(const Context& context, string_view word) {
  Piece lower(word, true);
  return lower.fits && context.lexicon != nullptr && in_lex(context.lexicon, lower.text, nullptr, nullptr);
}

bool SaysAsWord(const Context& context, string_view word) {
  Piece lower(word, true);
  return lower.fits && (InLexicon(context, word) || us_aswd(lower.text));
}

void Words::Add(string_view word) {
  Piece lower(word, true);
  if (!lower.fits) {
    failed = true;
    return;
  }
  reversed = cons_val(string_val(lower.text), reversed);
}

// Each word is copied into a value of our own before the list is freed; a null list adds nothing.
void Words::AddAll(cst_val* list) {
  for (const cst_val* w = list; w != nullptr; w = val_cdr(w)) {
    reversed = cons_val(string_val(val_string(val_car(w))), reversed);
  }
  delete_val(list);
}

void Words::Expand(cst_val* (*expand)(const char*), string_view text) {
  Piece piece(text);
  if (!piece.fits || text.empty()) {
    failed = true;
    return;
  }
  AddAll(expand(piece.text));
}

// Zeros go before the length check in Expand, so they don't count towards its limit; the last
// digit stays, so "000" is said as "0".
void Words::Number(string_view digits) {
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  if (!IsDigits(digits)) {
    failed = true;
    return;
  }
  Expand(en_exp_number, digits);
}

void Words::Digits(string_view digits) { Expand(en_exp_digits, digits); }

void Words::Letters(string_view letters) { Expand(en_exp_letters, letters); }

void Words::Ordinal(string_view digits) {
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  Expand(en_exp_ordinal, digits);
}

// "00" becomes "oh" and the digit 0; one digit, or three and more, are read as a plain number.
void Words::TwoDigits(string_view digits) {
  if (digits.size() == 2 && digits[0] == '0') {
    Add("oh");
    Digits(digits.substr(1));
  } else {
    Number(digits);
  }
}

// The caller owns the list. Call it once, last: reversed is not cleared, and its cells are freed
// or relinked here.
cst_val* Words::Take() {
  if (failed) {
    delete_val(reversed);
    return nullptr;
  }
  return val_reverse(reversed);
}

// Words must be parted by single spaces, as a doubled one adds an empty word.
void SayWords(const char* phrase, Words* words) {
  string_view rest = phrase;
  while (!rest.empty()) {
    size_t space = rest.find(' ');
    words->Add(rest.substr(0, space));
    rest.remove_prefix(space == string_view::npos ? rest.size() : space + 1);
  }
}

void DropPeriod(const Context& context, bool beforeAnything) {
  if (context.punc != ".") return;
  Neighbour after = context.next();
  if (!after.present) return;
  // A capital after the period may open a new sentence, so the pause stays unless beforeAnything
  // is set; at the last token it stays in either case.
  if (beforeAnything || !IsCapitalised(after.name)) item_set_string(context.token, "punc", "");
}

// Commas may stand anywhere after the first character but not last in the whole part, so "1,2,3"
// reads as 123. ".5", "2." and a 65th whole digit leave valid false. fraction is a view into text,
// which must outlive the Amount.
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

}  // namespace orvtts::english
