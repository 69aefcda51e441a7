// WordRewrite: replaces whole words of a text by other text, as the user's
// lexicon asks: a word matches where neither a letter nor a digit stands
// right before or after it, regardless of case (Unicode simple case folding)
// unless its entry asks for case; blanks between the words of a grapheme
// match any run of blanks. Built once, then only read: threads share it.
#ifndef ORVTTS_CORE_WORD_REWRITE_H
#define ORVTTS_CORE_WORD_REWRITE_H

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvtts {

class WordRewrite {
 public:
  // Where several words match at one place, the first added wins.
  void Add(const std::string& word, bool matchCase, const std::string& replacement);
  bool empty() const { return words_ == nullptr || words_->words.empty(); }
  // text with every match replaced; text itself where nothing matches. One
  // look-up a word of text, however many words were added.
  std::string Apply(const std::string& text) const;
  // The same words said otherwise: the i-th word added as *replacements[i],
  // or not at all where that is null (a word after it may match there);
  // words added later as they were added. The words are shared, not copied,
  // until one of the rewrites adds more; the strings must outlive the
  // rewrite.
  WordRewrite Saying(std::vector<const std::string*> replacements) const;

 private:
  struct Word {
    std::u32string folded;  // code points, case-folded unless matchCase
    bool matchCase;
  };
  struct Words {
    // Of the words whose folded leading word (the letters and digits they
    // start with; or the character they start with, where it is neither) is
    // the key, their indexes in the order added.
    std::unordered_map<std::u32string, std::vector<uint32_t>> byLeadingWord;
    std::vector<Word> words;
    std::vector<std::string> replacements;  // as added
    bool anyLedByAMark = false;             // a word starts with neither a letter nor a digit
  };
  const std::string* ReplacementOf(uint32_t index) const {
    return index < said_.size() ? said_[index] : &words_->replacements[index];
  }
  std::shared_ptr<Words> words_;
  std::vector<const std::string*> said_;  // of the first words; the others as added
};

}  // namespace orvtts

#endif
