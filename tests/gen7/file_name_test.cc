/*
 * Checks how output names are made: FileNameDerive turns a line of text or a file-list entry into
 * the first name not yet taken, and FileNameTemplate joins prefix, mark and extension without
 * looking at the disk. The fixture moves the process into a temporary directory, Derive wraps the
 * C-style call, and Plant creates files that a later derivation must step around. The working
 * directory belongs to the whole process, so a case that moves elsewhere has to come back before
 * the next one.
 */
#include "file_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

// Runs each case in a fresh directory that is also the working directory,
// since derived names are relative to it.
class FileNameTest : public ::testing::Test {
 protected:
  // The old directory is saved before the move, and TearDown goes back to it before dir_ is
  // destroyed.
  void SetUp() override {
    ASSERT_NE(getcwd(previous_, sizeof previous_), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(previous_), 0); }

  void Plant(const std::vector<std::string>& names) {
    for (const auto& name : names) dir_.Write(name, "x");
  }

  TempDir dir_;
  char previous_[4096] = {};
};

// A refusal comes back as an empty string, and output is not read then. Pass result to tell
// refusals apart, since -1 and FILE_NAME_HOLDS_MARK both give that same empty string.
std::string Derive(const std::string& line, int fileList, const char* extension, int* result = nullptr) {
  char output[OUTPUT_NAME_SIZE];
  const int status = FileNameDerive(output, line.c_str(), fileList, extension);
  if (result != nullptr) *result = status;
  return status == 0 ? std::string(output) : std::string();
}

struct DeriveCase {
  const char* what;
  std::string line;
  int fileList;
  const char* extension;
  std::vector<std::string> present;  // files planted before deriving
  std::string expected;
};

TEST_F(FileNameTest, DerivesTheFirstFreeName) {
  const std::string fortyOne = "Good morning, everybody: this is a long announcement";
  // With fileList 0 the text is cut at 40 bytes, not characters, so a two-byte character at the
  // edge loses its second byte. With fileList 1 the entry is cut at its last dot, even one in a
  // directory part: "../notes" keeps only its first dot and gives "..wav".
  const std::vector<DeriveCase> cases = {
      {"spaces remain", "Hello world", 0, "wav", {}, "Hello world.wav"},
      {"replaced characters", "Is it 3.5 km/h? Yes: *fast*", 0, "wav", {}, "Is it 3_5 km_h_ Yes_ _fast_.wav"},
      {"every replaced character", "/\\:*.?\"<>|\n\t", 0, "wav", {}, "____________.wav"},
      {"only replaced characters", "???", 0, "wav", {}, "___.wav"},
      {"forty characters", fortyOne, 0, "wav", {}, "Good morning, everybody_ this is a long .wav"},
      {"kept bytes", "a,b;c\r\x01\xe9", 0, "wav", {}, "a,b;c\r\x01\xe9.wav"},
      {"multi-byte character cut at byte 40", std::string(39, 'a') + "\xc3\xa9", 0, "raw", {},
       std::string(39, 'a') + "\xc3.raw"},
      {"first collision", "Hello", 0, "wav", {"Hello.wav"}, "Hello 001.wav"},
      {"first free candidate", "Hello", 0, "wav", {"Hello.wav", "Hello 002.wav"}, "Hello 001.wav"},
      {"other extension is no collision", "Hello", 0, "raw", {"Hello.wav"}, "Hello.raw"},
      {"empty extension", "Hello", 0, "", {}, "Hello."},
      {"file list: own extension replaced", "texts/news.txt", 1, "wav", {}, "texts/news.wav"},
      {"file list: no extension", "texts/news", 1, "wav", {}, "texts/news.wav"},
      {"file list: stop in a directory", "old.texts/today", 1, "wav", {}, "old.wav"},
      {"file list: parent directory", "../notes", 1, "wav", {}, "..wav"},
      {"file list: finds its own input", "a.wav", 1, "wav", {"a.wav"}, "a 001.wav"},
      {"file list: characters kept", "my notes:1", 1, "raw", {}, "my notes:1.raw"},
      {"file list: 502 characters", std::string(600, 'n'), 1, "wav", {}, std::string(502, 'n') + ".wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty directory for each case keeps a Hello.wav planted for one from pushing a later
    // "Hello" to Hello 001.wav.
    TempDir fresh;
    ASSERT_EQ(chdir(fresh.path().c_str()), 0);
    for (const auto& name : c.present) fresh.Write(name, "x");
    EXPECT_EQ(Derive(c.line, c.fileList, c.extension), c.expected);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  }
}

TEST_F(FileNameTest, RepeatedMessageTakesTheNextSuffix) {
  // What the engine writes in between is what the next probe sees.
  std::vector<std::string> names;
  for (const char* line : {"Hello", "Other", "Hello", "Hello"}) {
    names.push_back(Derive(line, 0, "wav"));
    // Planting stands for the engine's write: it moves the third line from Hello.wav to Hello
    // 001.wav, and the fourth to Hello 002.wav.
    Plant({names.back()});
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Hello.wav", "Other.wav", "Hello 001.wav", "Hello 002.wav"}));
}

TEST_F(FileNameTest, SuffixGrowsPastThreeDigits) {
  std::vector<std::string> present = {"Hello.wav"};
  char name[32];
  for (int k = 1; k <= 999; ++k) {
    // The width in %03d is a minimum, so 1 to 999 fill every three-digit suffix and the next
    // candidate needs four digits.
    std::snprintf(name, sizeof name, "Hello %03d.wav", k);
    present.push_back(name);
  }
  Plant(present);
  EXPECT_EQ(Derive("Hello", 0, "wav"), "Hello 1000.wav");
}

// Whatever exists at a name takes it, whether or not it opens for reading.
TEST_F(FileNameTest, NameThatExistsButDoesNotOpenIsTaken) {
  // The link's target does not exist, so a check that follows links would take Hello.wav for free.
  ASSERT_EQ(symlink("nowhere", "Hello.wav"), 0);
  Plant({"Bye.wav"});
  ASSERT_EQ(chmod("Bye.wav", 0), 0);
  // Opening a FIFO for reading waits for a writer, and none comes here; hence the alarm below.
  ASSERT_EQ(mkfifo("Later.wav", 0644), 0);
  ASSERT_EQ(mkdir("Soon.wav", 0755), 0);
  alarm(10);  // a probe that blocks ends the test
  EXPECT_EQ(Derive("Hello", 0, "wav"), "Hello 001.wav");
  EXPECT_EQ(Derive("Bye", 0, "wav"), "Bye 001.wav");
  EXPECT_EQ(Derive("Later", 0, "wav"), "Later 001.wav");
  EXPECT_EQ(Derive("Soon", 0, "wav"), "Soon 001.wav");
  alarm(0);
}

// Nothing can exist under a missing directory, so the first candidate is returned; the absence is
// not a reason to refuse.
TEST_F(FileNameTest, NameInAMissingDirectoryCountsAsFree) {
  EXPECT_EQ(Derive("missing/dir/news.txt", 1, "wav"), "missing/dir/news.wav");
}

TEST_F(FileNameTest, NameThatDoesNotFitIsRefused) {
  const std::string extension(79, 'e');
  int status = 0;
  // 502 + "." + 79 = 582 characters: over the 519 a name may hold.
  EXPECT_EQ(Derive(std::string(502, 'n'), 1, extension.c_str(), &status), "");
  EXPECT_EQ(status, -1);

  // 438 + "." + 79 = 518 fits; once taken, the suffix " 001" would not. The
  // path is made of directories, as no single name may be that long.
  std::string fits;
  // mkdir makes one level at a time, so the path grows by 100 characters a pass: 4 * 100 + 38 =
  // 438.
  for (int level = 0; level < 4; ++level) {
    fits += std::string(99, 'd') + "/";
    ASSERT_EQ(mkdir(fits.c_str(), 0700), 0);
  }
  fits += std::string(38, 'n');
  ASSERT_EQ(fits.size(), 438u);
  EXPECT_EQ(Derive(fits, 1, extension.c_str()), fits + "." + extension);
  Plant({fits + "." + extension});
  // The next candidate would need 518 + 4 = 522 characters, so the call fails instead of
  // shortening the name.
  EXPECT_EQ(Derive(fits, 1, extension.c_str(), &status), "");
  EXPECT_EQ(status, -1);
}

// The engine would take such a name for a template and number it.
TEST_F(FileNameTest, NameHoldingTheNumberingMarkIsRefused) {
  const std::vector<DeriveCase> cases = {
      {"file list: mark before the extension", "what???.txt", 1, "wav", {}, ""},
      {"file list: two marks", "a???b???.txt", 1, "wav", {}, ""},
      {"file list: mark in a directory", "dir??" "?/news.txt", 1, "wav", {}, ""},
      {"extension holds the mark", "Hello", 0, "???", {}, ""},
      {"file list: two question marks are no mark", "what??.txt", 1, "wav", {}, "what??.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int status = FILE_NAME_MADE;
    EXPECT_EQ(Derive(c.line, c.fileList, c.extension, &status), c.expected);
    EXPECT_EQ(status, c.expected.empty() ? int{FILE_NAME_HOLDS_MARK} : int{FILE_NAME_MADE});
  }
}

TEST_F(FileNameTest, TemplateIsPrefixMarkAndExtension) {
  struct TemplateCase {
    std::string prefix;
    std::string extension;
    int status;
    std::string expected;
  };
  // The mark and the dot take 4 characters, so 511 + 4 + 4 = 519 just fits and one more is refused
  // with -1. A mark or a slash in the extension has its own status, however short the name.
  const std::vector<TemplateCase> cases = {
      {"msg", "wav", 0, "msg???.wav"},
      {"out/take", "raw", 0, "out/take???.raw"},
      {"msg", "", 0, "msg???."},
      {std::string(511, 'p'), std::string(4, 'e'), 0, std::string(511, 'p') + "???.eeee"},
      {std::string(511, 'p'), std::string(5, 'e'), -1, ""},
      {std::string(436, 'p'), std::string(79, 'e'), 0, std::string(436, 'p') + "???." + std::string(79, 'e')},
      {"p", "a???.wav", FILE_NAME_BAD_EXTENSION, ""},
      {"p", "wav???", FILE_NAME_BAD_EXTENSION, ""},
      {"p", "x/y.wav", FILE_NAME_BAD_EXTENSION, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix.size());
    char output[OUTPUT_NAME_SIZE];
    ASSERT_EQ(FileNameTemplate(output, c.prefix.c_str(), c.extension.c_str()), c.status);
    // output is compared only on success; a refusal promises nothing about its contents.
    if (c.status == 0) {
      EXPECT_EQ(output, c.expected);
    }
  }
  // A template is only a name: nothing is probed or created.
  EXPECT_TRUE(dir_.List().empty());
}

}  // namespace
