/*
 * Checks WordRewrite, which replaces listed words in a text by what is to be said. Words are added
 * first, Apply then rewrites a text, and Saying derives a second rewrite with other replacements.
 * The order of the Add calls matters twice: it ranks competing matches, and it gives the positions
 * that Saying's list refers to.
 */
#include "text/word_rewrite.h"

#include <gtest/gtest.h>

#include <string>

namespace orvtts {
namespace {

TEST(WordRewrite, ReplacesWholeWordsOnly) {
  WordRewrite rewrite;
  rewrite.Add("eBay", false, "ee bay");
  // The flag asks for an exact match of case, which keeps the pronoun "us" as it is.
  rewrite.Add("US", true, "you ess");
  rewrite.Add("Müller", false, "Mueller");
  // The blank in the word matches a run of blanks or a tab, but not nothing: "NewYork" stays.
  rewrite.Add("New York", false, "nyork");
  rewrite.Add("AT&T", false, "A T and T");
  rewrite.Add(".NET", false, "dot net");
  struct Case {
    const char* text;
    const char* said;
  };
  const Case cases[] = {
      {"Buy it on eBay.", "Buy it on ee bay."},
      {"EBAY, ebay and eBay's", "ee bay, ee bay and ee bay's"},
      {"eBayer ebay2 xebay", "eBayer ebay2 xebay"},
      {"the US and us", "the you ess and us"},
      {"MÜLLER und müller, Müllers", "Mueller und Mueller, Müllers"},
      {"to New  York,\tNEW\tYORK or NewYork", "to nyork,\tnyork or NewYork"},
      {"call AT&T now", "call A T and T now"},
      {"on .net, not x.NET or .NETs", "on dot net, not x.NET or .NETs"},
      {"nothing to say", "nothing to say"},
      {"", ""},
      {"caf\xE9 eBay", "caf\xE9 ee bay"},  // a Latin-1 byte is a character of its own
  };
  for (const Case& c : cases) EXPECT_EQ(rewrite.Apply(c.text), c.said) << c.text;
}

TEST(WordRewrite, TheFirstWordAddedWinsWhereSeveralMatch) {
  WordRewrite rewrite;
  rewrite.Add("new york", false, "first");
  rewrite.Add("New", false, "second");
  // "New" gets its turn only where "new york" does not match, before Jersey.
  EXPECT_EQ(rewrite.Apply("New York, New Jersey"), "first, second Jersey");
}

TEST(WordRewrite, SaysTheSameWordsOtherwiseWhereAskedAndSkipsTheUnsaid) {
  WordRewrite rewrite;
  rewrite.Add("new york", false, "first");
  rewrite.Add("New", false, "second");
  rewrite.Add("eBay", false, "ee bay");
  const std::string other = "other";
  // One entry for each added word, in order; nullptr drops the word. With "new york" dropped,
  // "New" now matches in "New York", giving "other York".
  const WordRewrite said = rewrite.Saying({nullptr, &other, nullptr});
  EXPECT_EQ(said.Apply("New York on eBay"), "other York on eBay");
  EXPECT_EQ(rewrite.Apply("New York on eBay"), "first on ee bay");
  rewrite.Add("on", false, "upon");  // a word added later is the adding rewrite's alone
  EXPECT_EQ(rewrite.Apply("New York on eBay"), "first upon ee bay");
  EXPECT_EQ(said.Apply("New York on eBay"), "other York on eBay");
}

}  // namespace
}  // namespace orvtts
