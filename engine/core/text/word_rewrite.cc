/*
 * Finds the added words in one pass from left to right and splices in their replacements. Add
 * folds a word and files its index under its leading word; Apply builds the same kind of key from
 * the text, then compares the candidates in full, in the order added. Text is decoded through
 * Next, so positions are byte offsets while comparison runs on code points. A replacement goes
 * straight to the output and is not searched again.
 */
#include "text/word_rewrite.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace orvtts {
namespace {

// The code point at *at (advancing it); a byte that starts no valid UTF-8
// sequence stands for itself, as the engine reads such bytes as Latin-1.
char32_t Next(const std::string& text, size_t* at) {
  int32_t offset = static_cast<int32_t>(*at);
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset, static_cast<int32_t>(text.size()), c);
  // U8_NEXT may have passed several bytes of a broken sequence, so offset is set back to one past
  // *at: a lone E9 byte reads as U+00E9, and the byte after it is read anew.
  if (c < 0) {
    c = static_cast<unsigned char>(text[*at]);
    offset = static_cast<int32_t>(*at) + 1;
  }
  *at = static_cast<size_t>(offset);
  return static_cast<char32_t>(c);
}

char32_t Folded(char32_t c, bool matchCase) {
  return matchCase ? c : static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

bool IsWordCharacter(char32_t c) { return u_isalnum(static_cast<UChar32>(c)) || u_hasBinaryProperty(c, UCHAR_ALPHABETIC); }
bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0xA0; }

// The code point before at, or 0 at the start.
char32_t Previous(const std::string& text, size_t at) {
  if (at == 0) return 0;
  size_t start = at - 1;
  while (start > 0 && at - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  size_t read = start;
  char32_t c = Next(text, &read);
  // Decoding from start must end exactly at at, or the last byte is a stray: for "a" and a lone A9
  // byte, read stops at 1 instead of 2 and A9 stands for itself.
  return read == at ? c : static_cast<unsigned char>(text[at - 1]);
}

}  // namespace

void WordRewrite::Add(const std::string& word, bool matchCase, const std::string& replacement) {
  Word added{U"", matchCase};
  size_t at = 0;
  while (at < word.size()) added.folded += Folded(Next(word, &at), matchCase);
  if (added.folded.empty()) return;
  if (words_ == nullptr) {
    words_ = std::make_shared<Words>();
  } else if (words_.use_count() > 1) {
    words_ = std::make_shared<Words>(*words_);  // the other rewrites keep their words
  }
  // Keyed by the folded leading word even when case must match: the
  // comparison then tells cases apart.
  std::u32string key;
  for (char32_t c : added.folded) {
    if (!IsWordCharacter(c)) break;
    key += Folded(c, false);
  }
  if (key.empty()) {
    key = Folded(added.folded[0], false);
    words_->anyLedByAMark = true;
  }
  // Taken before the push, the size is the new word's own index; words, replacements and said_ are
  // all read by it, so they must keep the same order.
  words_->byLeadingWord[key].push_back(static_cast<uint32_t>(words_->words.size()));
  words_->words.push_back(std::move(added));
  words_->replacements.push_back(replacement);
}

// The list takes the place of an earlier said_ rather than adding to it.
WordRewrite WordRewrite::Saying(std::vector<const std::string*> replacements) const {
  WordRewrite said;
  said.words_ = words_;
  said.said_ = std::move(replacements);
  return said;
}

std::string WordRewrite::Apply(const std::string& text) const {
  if (empty()) return text;
  std::string rewritten;
  size_t copied = 0;  // text before this is in rewritten
  size_t at = 0;
  char32_t before = 0;
  std::u32string key;
  while (at < text.size()) {
    size_t start = at;
    char32_t first = Next(text, &at);
    const bool afterWord = IsWordCharacter(before);
    before = first;
    // Whole words are passed below, so what follows a letter or digit here is a mark: an entry
    // that starts with "&" finds no match in "R&D".
    if (afterWord) continue;
    key.assign(1, Folded(first, false));
    if (IsWordCharacter(first)) {
      // The whole leading word, which is then passed where nothing matches.
      for (size_t next = at; next < text.size();) {
        char32_t c = Next(text, &next);
        if (!IsWordCharacter(c)) break;
        key += Folded(c, false);
        at = next;
        before = c;
      }
    } else if (!words_->anyLedByAMark) {
      continue;
    }
    auto candidates = words_->byLeadingWord.find(key);
    if (candidates == words_->byLeadingWord.end()) continue;
    for (uint32_t index : candidates->second) {
      const std::string* replacement = ReplacementOf(index);
      if (replacement == nullptr) continue;
      const Word& word = words_->words[index];
      size_t end = start;
      size_t matched = 0;
      while (matched < word.folded.size() && end < text.size()) {
        size_t next = end;
        char32_t c = Next(text, &next);
        // One blank of the entry takes the whole run: "new york" matches "NEW  York" with its two
        // blanks.
        if (word.folded[matched] == U' ' && IsBlank(c)) {
          while (next < text.size()) {
            size_t further = next;
            if (!IsBlank(Next(text, &further))) break;
            next = further;
          }
        } else if (Folded(c, word.matchCase) != word.folded[matched]) {
          break;
        }
        end = next;
        ++matched;
      }
      if (matched < word.folded.size()) continue;
      size_t after = end;
      if (end < text.size() && IsWordCharacter(Next(text, &after))) continue;
      rewritten.append(text, copied, start - copied);
      rewritten += *replacement;
      copied = at = end;
      before = Previous(text, end);
      break;
    }
  }
  // A match spans at least one byte, so copied is still 0 only where nothing was replaced.
  if (copied == 0) return text;
  rewritten.append(text, copied, std::string::npos);
  return rewritten;
}

}  // namespace orvtts
