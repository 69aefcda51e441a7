/*
 * Checks where run-together letters are cut into words, by rebuilding the words from the lengths
 * SplitIntoWords gives.
 */
#include "voices/flite/english_word_list.h"

#include <gtest/gtest.h>

#include <string>

namespace orvtts::english {
namespace {

std::string Split(std::string_view letters) {
  size_t lengths[3] = {};
  size_t count = SplitIntoWords(letters, lengths);
  std::string words;
  // The step adds the current length before word moves on: "harbourinsure" has lengths 7 and 6, so
  // its second word starts at 7 and ends at 13.
  for (size_t word = 0, at = 0; word < count; at += lengths[word++]) {
    words += (words.empty() ? "" : " ") + std::string(letters.substr(at, lengths[word]));
  }
  return words;
}

TEST(EnglishWordList, SplitsWordsRunTogether) {
  struct Case {
    const char* letters;
    const char* words;  // "" where they are one word, or no words
  } cases[] = {
      {"harbourinsure", "harbour insure"}, {"energyco", "energy co"},  {"mybankonline", "my bank online"},
      {"britishgas", "british gas"},       {"example", ""},            {"qzxvbn", ""},
      {"nhs", ""},                         {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.letters), c.words) << c.letters;
}

}  // namespace
}  // namespace orvtts::english
