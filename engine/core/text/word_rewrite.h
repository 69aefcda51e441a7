// WordRewrite: replaces whole words of a text by other text, as the user's
// lexicon asks: a word matches where neither a letter nor a digit stands
// right before or after it, regardless of case (Unicode simple case folding)
// unless its entry asks for case; blanks between the words of a grapheme
// match any run of blanks. Built once, then only read: threads share it.
#ifndef ORVTTS_CORE_WORD_REWRITE_H
#define ORVTTS_CORE_WORD_REWRITE_H

#include <string>
#include <unordered_map>
#include <vector>

namespace orvtts {

class WordRewrite {
 public:
  // Where several words match at one place, the first added wins.
  void Add(const std::string& word, bool matchCase, const std::string& replacement);
  bool empty() const { return words_.empty(); }
  // text with every match replaced; text itself where nothing matches.
  std::string Apply(const std::string& text) const;

 private:
  struct Word {
    std::u32string folded;  // code points, case-folded unless matchCase
    bool matchCase;
    std::string replacement;
  };
  // Of the words that start with a code point (folded), their indexes.
  std::unordered_map<char32_t, std::vector<size_t>> byFirst_;
  std::vector<Word> words_;
};

}  // namespace orvtts

#endif
