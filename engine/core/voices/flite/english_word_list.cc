#include "voices/flite/english_word_list.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace orvtts::english {
namespace {

constexpr const char* kWordLists[] = {"/usr/share/dict/american-english", "/usr/share/dict/british-english"};
constexpr std::string_view kShortWords[] = {"co", "go", "my"};

// The lists' words of three letters or more, names (British) lower-cased;
// none with an apostrophe or a letter beyond ASCII. Sorted, without repeats.
struct WordList {
  std::string text;  // the lists, one after the other
  std::vector<std::string_view> words;

  WordList() {
    // Read when a token first asks, inside Flite's analysis: where memory
    // runs out, no word is known rather than an exception crossing Flite.
    try {
      for (const char* path : kWordLists) {
        std::ifstream in(path);
        std::ostringstream read;
        read << in.rdbuf();
        text += read.str();
        text += '\n';
      }
      for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end - start < 3) continue;
        if (text[start] >= 'A' && text[start] <= 'Z') text[start] = static_cast<char>(text[start] - 'A' + 'a');
        std::string_view word(text.data() + start, end - start);
        if (std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) words.push_back(word);
      }
      std::sort(words.begin(), words.end());
      words.erase(std::unique(words.begin(), words.end()), words.end());
    } catch (const std::bad_alloc&) {
      words.clear();
    }
  }
};

}  // namespace

bool IsEnglishWord(std::string_view word) {
  if (word.size() < 3) return std::find(std::begin(kShortWords), std::end(kShortWords), word) != std::end(kShortWords);
  static const WordList list;
  return std::binary_search(list.words.begin(), list.words.end(), word);
}

size_t SplitIntoWords(std::string_view letters, size_t lengths[3]) {
  if (letters.size() < 4 || letters.size() > 64 || IsEnglishWord(letters)) return 0;
  // The fewest words that make up the letters; of those, the longest first word.
  for (size_t first = letters.size() - 1; first >= 2; --first) {
    if (!IsEnglishWord(letters.substr(0, first))) continue;
    if (IsEnglishWord(letters.substr(first))) {
      lengths[0] = first;
      lengths[1] = letters.size() - first;
      return 2;
    }
  }
  for (size_t first = letters.size() - 1; first >= 2; --first) {
    if (!IsEnglishWord(letters.substr(0, first))) continue;
    std::string_view rest = letters.substr(first);
    for (size_t second = rest.size() - 1; second >= 2; --second) {
      if (IsEnglishWord(rest.substr(0, second)) && IsEnglishWord(rest.substr(second))) {
        lengths[0] = first;
        lengths[1] = second;
        lengths[2] = rest.size() - second;
        return 3;
      }
    }
  }
  return 0;
}

}  // namespace orvtts::english
