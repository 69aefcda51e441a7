/*
 * Runs lexicon text in two forms, plain "word = pronunciation" lines and PLS XML, through the
 * parsers, and lists of files through the readers on top of them. Each call appends to the
 * caller's vector of entries, so the size bounds can be tested across several files. Accepted
 * entries are mostly compared as one-line strings that include file and line number, which pins
 * the line counting too. Refusals are mostly compared by their whole message, so a change of
 * wording breaks these tests. The last test covers the matching of an entry's language against
 * another.
 */
#include "text/pronunciation_lexicon.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace orvtts {
namespace {

// An entry as a line: language, case, grapheme, and alias or /ipa/, file and line.
std::string Shown(const LexiconEntry& entry) {
  // An empty language, meaning every language, shows as "*". Phones win over the alias here, so an
  // entry with both would show only its phones.
  return (entry.language.empty() ? "*" : entry.language) + (entry.matchCase ? " case " : " ") + "[" +
         entry.grapheme + "] " + (entry.ipa.empty() ? entry.alias : "/" + entry.ipa + "/") + " @" +
         entry.file + ":" + std::to_string(entry.line);
}

std::vector<std::string> ShownAll(const std::vector<LexiconEntry>& entries) {
  std::vector<std::string> shown;
  for (const LexiconEntry& entry : entries) shown.push_back(Shown(entry));
  return shown;
}

TEST(PlainLexicon, ReadsAliasesPhonesLanguagesAndCase) {
  const std::string text =
      "\xEF\xBB\xBF# the shop's own words\n"
      "eBay = ee bay\n"
      "\n"
      "  Nguyen   =  /wɪn/  \r\n"
      "de: Peugeot = /pøˈʒo/\n"
      "en_GB: tomato = /təˈmɑːtəʊ/\n"
      "\"US\" = you ess\n"
      "New   York = /nuː ˈjɔːk/\n"
      "mul: Oravento = or a vento\n";
  std::vector<LexiconEntry> entries;
  ASSERT_TRUE(ParsePlainLexicon(text, "words.txt", &entries).ok());
  EXPECT_EQ(ShownAll(entries), (std::vector<std::string>{
                                   "* [eBay] ee bay @words.txt:2",
                                   "* [Nguyen] /wɪn/ @words.txt:4",
                                   "de [Peugeot] /pøˈʒo/ @words.txt:5",
                                   "en-gb [tomato] /təˈmɑːtəʊ/ @words.txt:6",
                                   "* case [US] you ess @words.txt:7",
                                   "* [New York] /nuː ˈjɔːk/ @words.txt:8",
                                   "* [Oravento] or a vento @words.txt:9",
                               }));
}

TEST(PlainLexicon, ReadsLinesEndedByCrAlone) {
  std::vector<LexiconEntry> entries;
  ASSERT_TRUE(ParsePlainLexicon("# old Mac\reBay = ee bay\r\rNguyen = /wɪn/\r\n", "words.txt", &entries).ok());
  EXPECT_EQ(ShownAll(entries), (std::vector<std::string>{"* [eBay] ee bay @words.txt:2", "* [Nguyen] /wɪn/ @words.txt:4"}));
}

TEST(PlainLexicon, RefusesEachMalformedLineNamingFileLineAndReason) {
  const std::string longest(kMaxLexiconEntryCharacters, 'a');
  struct Case {
    std::string line;
    std::string reason;
  };
  const Case cases[] = {
      {"eBay ee bay", "expected \"word = pronunciation\""},
      {"= ee bay", "no word before \"=\""},
      {"eBay =", "no pronunciation after \"=\""},
      {"eBay = /iː beɪ", "the phones lack their closing \"/\""},
      {"eBay = //", "no phones between the slashes"},
      {"\"eBay = ee bay", "the quoted word lacks its closing quote"},
      {"\"eBay\" ee bay", "expected \"=\" after the quoted word"},
      {"d3: eBay = ee bay", "\"d3\" is not a language tag"},
      {"d\xC2\x9B\x1B: eBay = ee bay", "\"d  \" is not a language tag"},  // CSI and ESC shown as blanks
      {longest + "a = ee bay", "the word is longer than 1024 characters"},
      {"eBay = " + longest + "é", "the respelling is longer than 1024 characters"},
      {"eBay = /" + longest + "ɪ/", "the phones are longer than 1024 characters"},
  };
  for (const Case& c : cases) {
    std::vector<LexiconEntry> entries;
    // The malformed line comes third, after a comment and a valid entry. That valid entry makes
    // the check for an empty vector meaningful: a refused text must add nothing, not even the
    // entries read before the error.
    Status status = ParsePlainLexicon("# first\nok = fine\n" + c.line + "\n", "words.txt", &entries);
    EXPECT_EQ(status.code(), ErrorCode::Lexicon) << c.line;
    EXPECT_EQ(status.message(), "pronunciation lexicon \"words.txt\", line 3: " + c.reason + "\n");
    EXPECT_TRUE(entries.empty()) << c.line;
  }
  // A word, a respelling and phones of exactly the maximum length are still accepted; the cases
  // above go one character over.
  std::vector<LexiconEntry> entries;
  EXPECT_TRUE(ParsePlainLexicon("x = " + longest + "\n" + longest + " = /" + longest + "/\n", "words.txt", &entries).ok());
}

// The bounds hold for the files read together, the last file refused.
TEST(PlainLexicon, RefusesTheFileThatPassesTheBoundsOfAllTogether) {
  std::string half;
  for (size_t i = 0; i < kMaxLexiconEntries / 2; ++i) half += "w" + std::to_string(i) + " = x\n";
  std::vector<LexiconEntry> entries;
  ASSERT_TRUE(ParsePlainLexicon(half, "first.txt", &entries).ok());
  ASSERT_TRUE(ParsePlainLexicon(half, "second.txt", &entries).ok());
  Status status = ParsePlainLexicon("# one more\nw = x\n", "third.txt", &entries);
  EXPECT_EQ(status.message(), "pronunciation lexicon \"third.txt\", line 2: more than 200000 entries in the lexicons together\n");
  EXPECT_EQ(entries.size(), kMaxLexiconEntries);

  const std::string respelling(kMaxLexiconEntryCharacters, 'a');
  std::string text;
  // 1026 is the least an entry adds: a two-byte word such as "w0" and 1024 letters. The loop stops
  // at i = 8177, as 8176 * 1026 = 8388576 is still below 8 MiB (8388608). One text thus holds a
  // little over half the bound without the " = " and line ends, and the second one must pass it.
  // The 16354 entries stay far below the entry bound, so that one cannot be hit first.
  for (size_t i = 0; i * (kMaxLexiconEntryCharacters + 2) < kMaxLexiconTextBytes / 2; ++i) {
    text += "w" + std::to_string(i) + " = " + respelling + "\n";
  }
  entries.clear();
  ASSERT_TRUE(ParsePlainLexicon(text, "first.txt", &entries).ok());
  status = ParsePlainLexicon(text, "second.txt", &entries);
  EXPECT_EQ(status.code(), ErrorCode::Lexicon);
  EXPECT_NE(status.message().find("\"second.txt\", line "), std::string::npos) << status.message();
  EXPECT_NE(status.message().find(": the lexicons' words and pronunciations together pass 16 MiB\n"), std::string::npos)
      << status.message();
}

const char kPlsHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<lexicon version=\"1.0\" xmlns=\"http://www.w3.org/2005/01/pronunciation-lexicon\"\n"
    "         alphabet=\"ipa\" xml:lang=\"en-US\">\n";

TEST(PlsLexicon, ReadsLexemesWithTheirPreferredPronunciation) {
  const std::string text = std::string(kPlsHead) +
                           "  <metadata><dc:title xmlns:dc=\"http://purl.org/dc/elements/1.1/\">Shop</dc:title></metadata>\n"
                           "  <lexeme>\n"
                           "    <grapheme>eBay</grapheme>\n"
                           "    <alias>ee bay</alias>\n"
                           "  </lexeme>\n"
                           "  <lexeme role=\"noun\">\n"
                           "    <grapheme>Nguyen</grapheme><grapheme>Nguyễn</grapheme>\n"
                           "    <phoneme>ŋwiən</phoneme>\n"
                           "    <phoneme prefer=\"true\">\n wɪn \n</phoneme>\n"
                           "    <example>Mr Nguyen</example>\n"
                           "  </lexeme>\n"
                           "  <lexeme><grapheme>AT&amp;T</grapheme><alias>A T and T</alias></lexeme>\n"
                           "</lexicon>\n";
  std::vector<LexiconEntry> entries;
  Status status = ParsePlsLexicon(text, "shop.pls", &entries);
  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(ShownAll(entries), (std::vector<std::string>{
                                   "en-us [eBay] ee bay @shop.pls:7",
                                   "en-us [Nguyen] /wɪn/ @shop.pls:12",
                                   "en-us [Nguyễn] /wɪn/ @shop.pls:12",
                                   "en-us [AT&T] A T and T @shop.pls:17",
                               }));
}

TEST(PlsLexicon, ReadsEveryLanguageAndAnotherEncoding) {
  // The byte FC is "ü" in ISO-8859-1, and the entry must come out as UTF-8. As in the plain form,
  // "mul" becomes the empty language, shown as "*".
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
      "<lexicon version=\"1.0\" alphabet=\"ipa\" xml:lang=\"mul\">"
      "<lexeme><grapheme>M\xFCller</grapheme><alias>Mueller</alias></lexeme></lexicon>";
  std::vector<LexiconEntry> entries;
  ASSERT_TRUE(ParsePlsLexicon(text, "names.pls", &entries).ok());
  EXPECT_EQ(ShownAll(entries), (std::vector<std::string>{"* [Müller] Mueller @names.pls:2"}));
}

TEST(PlsLexicon, RefusesEachErrorNamingFileLineAndReason) {
  const std::string head = kPlsHead;
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {head + "<lexeme><grapheme>eBay</grapheme><alias>ee bay</alias>\n</lexicon>",
       "line 5: mismatched tag"},
      {head + "<lexeme><grapheme>eBay</grapheme></lexeme>\n</lexicon>",
       "line 4: a <lexeme> without a <phoneme> or an <alias>"},
      {head + "<lexeme>\n<alias>ee bay</alias></lexeme></lexicon>", "line 5: a <lexeme> without a <grapheme>"},
      {head + "<lexeme><grapheme>eBay</grapheme>\n<phoneme> </phoneme></lexeme></lexicon>",
       "line 5: an empty <phoneme>"},
      {head + "<lexeme>\n<grapheme/><alias>x</alias></lexeme></lexicon>", "line 5: an empty <grapheme>"},
      {head + "<lexeme><grapheme>eBay</grapheme>\n<phoneme alphabet=\"x-sampa\">i: beI</phoneme></lexeme></lexicon>",
       "line 5: phoneme alphabet \"x-sampa\" is not supported: use \"ipa\""},
      {head + "<lexeme><grapheme>eBay</grapheme><pron>x</pron></lexeme></lexicon>",
       "line 4: unexpected element <pron> in a <lexeme>"},
      {head + "\n<grapheme>eBay</grapheme></lexicon>", "line 5: unexpected element <grapheme> outside a <lexeme>"},
      {"<lexicon version=\"1.0\" alphabet=\"ipa\">\n</lexicon>", "line 1: the lexicon has no xml:lang attribute"},
      {"<lexicon version=\"1.0\" xml:lang=\"en\">\n</lexicon>", "line 1: the lexicon has no alphabet attribute"},
      {"<lexicon version=\"2.0\" alphabet=\"ipa\" xml:lang=\"en\"/>",
       "line 1: the lexicon's version is \"2.0\": PLS 1.0 is read"},
      {"<lexicon version=\"1.0\" alphabet=\"ipa\" xml:lang=\"e!\"/>", "line 1: \"e!\" is not a language tag"},
      {"<html><body/></html>", "line 1: the root element is <html>, not PLS's <lexicon>"},
      {"<!DOCTYPE lexicon [<!ENTITY e SYSTEM \"/etc/passwd\">]>\n"
       "<lexicon version=\"1.0\" alphabet=\"ipa\" xml:lang=\"en\"><lexeme><grapheme>a</grapheme>\n"
       "<alias>&e;</alias></lexeme></lexicon>",
       "line 3: external entities are not read"},
      {"<!DOCTYPE lexicon SYSTEM \"names.dtd\">\n"
       "<lexicon version=\"1.0\" alphabet=\"ipa\" xml:lang=\"en\"><lexeme><grapheme>Smith</grapheme>\n"
       "<alias>&surname; win</alias></lexeme></lexicon>",
       "line 3: the entity &surname; is declared outside the file or after an external parameter entity, and is not read"},
      {"<!DOCTYPE lexicon [<!ENTITY % names SYSTEM \"names.ent\"> %names; <!ENTITY given \"John\">]>\n"
       "<lexicon version=\"1.0\" alphabet=\"ipa\" xml:lang=\"en\"><lexeme><grapheme>Smith</grapheme>\n"
       "<alias>&given;</alias></lexeme></lexicon>",
       "line 3: the entity &given; is declared outside the file or after an external parameter entity, and is not read"},
      {"<!DOCTYPE lexicon [<!ENTITY k \"" + std::string(1000, 'k') + "\">"
       "<!ENTITY m \"&k;&k;&k;&k;&k;&k;&k;&k;&k;&k;&k;&k;&k;&k;&k;&k;&k;&k;&k;&k;\">]>\n"
       "<lexicon version=\"1.0\" alphabet=\"ipa\" xml:lang=\"en\"><lexeme><grapheme>k</grapheme>\n"
       "<alias>&m;&m;&m;&m;&m;&m;&m;&m;&m;&m;</alias></lexeme></lexicon>",
       "line 3: the respelling is longer than 1024 characters"},
      {head + "<lexeme><grapheme>eBay</grapheme>\n<phoneme alphabet=\"x&#x9B;31m&#x85;\">x</phoneme></lexeme></lexicon>",
       "line 5: phoneme alphabet \"x 31m \" is not supported: use \"ipa\""},
      {"", "line 1: no element found"},
  };
  for (const Case& c : cases) {
    std::vector<LexiconEntry> entries;
    Status status = ParsePlsLexicon(c.text, "shop.pls", &entries);
    EXPECT_EQ(status.code(), ErrorCode::Lexicon) << c.text;
    EXPECT_EQ(status.message(), std::string("pronunciation lexicon \"shop.pls\", ") + c.message + "\n");
    EXPECT_TRUE(entries.empty()) << c.text;
  }
}

TEST(PronunciationLexicons, ReadsEachFileOfTheListInEitherForm) {
  TempDir dir;
  dir.Write("shop.pls", std::string(kPlsHead) + "<lexeme><grapheme>eBay</grapheme><alias>ee bay</alias></lexeme></lexicon>");
  dir.Write("names.txt", "Nguyen = /wɪn/\n");
  std::vector<LexiconEntry> entries;
  // The list is separated by colons, and the empty item between the two here is skipped. Entries
  // come in the order of the list. The temporary directory's path must not contain a colon itself.
  ASSERT_TRUE(ReadPronunciationLexicons(dir.File("shop.pls") + "::" + dir.File("names.txt"), &entries).ok());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].file, dir.File("shop.pls"));
  EXPECT_EQ(entries[0].alias, "ee bay");
  EXPECT_EQ(entries[1].ipa, "wɪn");
}

TEST(PronunciationLexicons, RefusesAFileThatIsNoTextNamingTheEncodingOrTheLine) {
  TempDir dir;
  // Widens each ASCII character to four bytes, with the three zero bytes first for big-endian and
  // last for little-endian.
  auto utf32 = [](const std::string& bom, bool bigEndian) {
    std::string text = bom;
    for (char c : std::string("eBay = ee bay\n")) text += bigEndian ? std::string(3, '\0') + c : c + std::string(3, '\0');
    return text;
  };
  // The lengths are given because the text would otherwise end at its first NUL. This mark begins
  // with FF FE, which alone is UTF-16's, so the two zero bytes after it must be looked at as well.
  dir.Write("le.txt", utf32(std::string("\xFF\xFE\0\0", 4), false));
  dir.Write("be.txt", utf32(std::string("\0\0\xFE\xFF", 4), true));
  dir.Write("nul.txt", std::string("eBay = ee bay\nok = fine\rNguyen = w\0n\n", 37));
  // The literal is split because "e" is a hexadecimal digit and would be read as part of the
  // escape before it. The 8 bytes are the mark and "e=b".
  dir.Write("utf16.txt", std::string("\xFF\xFE" "e\0=\0b\0", 8));
  const std::pair<std::string, std::string> cases[] = {
      {"le.txt", ": UTF-32 is not read: save the file as UTF-8"},
      {"be.txt", ": UTF-32 is not read: save the file as UTF-8"},
      {"nul.txt", ", line 3: a NUL byte: the file is not UTF-8, Latin-1 or UTF-16 with a byte order mark"},
  };
  for (const auto& [file, reason] : cases) {
    std::vector<LexiconEntry> entries;
    Status status = ReadPronunciationLexicon(dir.File(file), &entries);
    EXPECT_EQ(status.code(), ErrorCode::Lexicon) << file;
    EXPECT_EQ(status.message(), "pronunciation lexicon \"" + dir.File(file) + "\"" + reason + "\n");
  }
  std::vector<LexiconEntry> entries;
  ASSERT_TRUE(ReadPronunciationLexicon(dir.File("utf16.txt"), &entries).ok());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].alias, "b");
}

TEST(PronunciationLexicons, RefusesAMissingOrUnreadableFileNamingIt) {
  TempDir dir;
  // The owner may read it, so the refusal comes from the kind of file and not from its
  // permissions.
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  dir.Write("names.txt", "Nguyen = /wɪn/\n");
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {dir.File("missing.txt"), "No such file or directory"},
      {dir.path(), "not a regular file"},
      {dir.File("fifo"), "not a regular file"},  // and does not block without a writer
  };
  for (const Case& c : cases) {
    std::vector<LexiconEntry> entries;
    // A good file comes first, so the message must name the item that failed and not just the
    // first of the list.
    Status status = ReadPronunciationLexicons(dir.File("names.txt") + ":" + c.path, &entries);
    EXPECT_EQ(status.code(), ErrorCode::Lexicon) << c.path;
    EXPECT_EQ(status.message(), "pronunciation lexicon \"" + c.path + "\": " + c.reason + "\n");
  }
}

TEST(LanguageApplies, MatchesALanguageWithItsRegionsButNotOtherRegions) {
  // The empty language is what entries without a language, or with "mul", hold.
  EXPECT_TRUE(LanguageApplies("", "de"));
  EXPECT_TRUE(LanguageApplies("en", "en-us"));
  // A region does not keep an entry from a language given without one; only two different regions
  // exclude each other.
  EXPECT_TRUE(LanguageApplies("en-us", "en"));
  EXPECT_TRUE(LanguageApplies("en-us", "en-us"));
  EXPECT_FALSE(LanguageApplies("en-us", "en-gb"));
  EXPECT_FALSE(LanguageApplies("en", "eo"));
  EXPECT_FALSE(LanguageApplies("de", "en"));
}

}  // namespace
}  // namespace orvtts
