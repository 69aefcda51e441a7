#include "file_name_generate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

struct NamingCase {
  const char* what;
  std::vector<std::string> existing;  // files created before the call
  std::string prefix;
  std::string text;
  std::string extension;
  int mode;
  std::string expected;  // empty when the name is refused
};

std::vector<std::string> Numbered(const std::string& stem, int from, int to) {
  std::vector<std::string> names;
  for (int n = from; n <= to; ++n) {
    char number[16];
    snprintf(number, sizeof number, "%03d", n);
    names.push_back(stem + number + ".wav");
  }
  return names;
}

// The rows are cumulative. The counter is shared by the whole process and
// never reset, so the rows run in order and each relies on the counter the
// rows above left behind: a row that raises it wrongly shows as a failure in
// every later numbered row too. Look at the first failing row first.
std::vector<NamingCase> NamingTable() {
  const std::string longPrefix(504, 'p');
  return {
      // File-name form: never probed, counter untouched, prefix ignored.
      {"file-name form", {}, "any", "texts/intro.txt", "wav", 2, "texts/intro.wav"},
      {"no extension to replace", {}, "", "notes", "wav", 2, "notes.wav"},
      {"last stop in a directory", {}, "", "rel2.0/readme", "wav", 2, "rel2.wav"},
      {"only the last stop goes", {}, "", "a.b.txt", "wav", 2, "a.b.wav"},
      {"stop as first character", {}, "", ".profile", "wav", 2, ".wav"},
      {"existing file is reused", {"notes.wav"}, "msg", "notes", "wav", 2, "notes.wav"},
      // Message form with the counter at 0: no number.
      {"question mark", {}, "", "What time is it?", "wav", 1, "What time is it_.wav"},
      {"slash colon asterisk", {}, "", "see a/b: 3*4", "wav", 1, "see a_b_ 3_4.wav"},
      {"whole replacement set", {}, "", "\\:*.?\"<>|\t/\n", "wav", 1, "____________.wav"},
      {"cut at 40", {}, "", std::string(40, 'a') + "bc", "wav", 1, std::string(40, 'a') + ".wav"},
      {"exactly 40 kept", {}, "", std::string(39, 'a') + "b", "wav", 1,
       std::string(39, 'a') + "b.wav"},
      {"carriage return and high bytes kept", {}, "", "caf\xc3\xa9 ok\r", "wav", 1,
       "caf\xc3\xa9 ok\r.wav"},
      {"empty message", {}, "", "", "wav", 1, ".wav"},
      // Prefix form with the counter at 0: always numbered.
      {"prefix with directory", {}, "out/msg", "any message", "wav", 1, "out/msg000.wav"},
      {"empty extension", {}, "msg", "x", "", 1, "msg000."},
      {"extension with its stop", {}, "msg", "x", ".wav", 1, "msg000..wav"},
      // A collision raises the counter for every later message.
      {"message collides", {"Hello.wav"}, "", "Hello", "wav", 1, "Hello001.wav"},
      {"counter carried to the next message", {}, "", "Bye", "wav", 1, "Bye001.wav"},
      {"existing files skipped", {"msg001.wav", "msg002.wav"}, "msg", "x", "wav", 1,
       "msg003.wav"},
      {"gap filled", {"gap003.wav", "gap005.wav"}, "gap", "x", "wav", 1, "gap004.wav"},
      {"name never written is derived again", {}, "gap", "x", "wav", 1, "gap004.wav"},
      {"past the gap", {"gap004.wav"}, "gap", "x", "wav", 1, "gap006.wav"},
      // Names over 511 characters are refused and leave the counter alone.
      {"511 characters fit", {}, longPrefix, "x", "wav", 1, longPrefix + "006.wav"},
      {"512 characters refused", {}, longPrefix + "p", "x", "wav", 1, ""},
      {"long text-file name fits", {}, "", std::string(507, 'f') + ".txt", "wav", 2,
       std::string(507, 'f') + ".wav"},
      {"long text-file name refused", {}, "", std::string(508, 'f') + ".txt", "wav", 2, ""},
      {"counter kept after refusals", {}, "", "Bye", "wav", 1, "Bye006.wav"},
      // Past 999 the number simply grows.
      {"counter passes 999", Numbered("pfx", 6, 999), "pfx", "x", "wav", 1, "pfx1000.wav"},
      {"four digits carried", {}, "", "Bye", "wav", 1, "Bye1000.wav"},
  };
}

TEST(FileNameGenerate, NamesInOrderOfARun) {
  TempDir dir;
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);

  for (const NamingCase& row : NamingTable()) {
    SCOPED_TRACE(row.what);
    for (const std::string& name : row.existing) dir.Write(name, "x");
    char dst[OUTPUT_NAME_SIZE];
    int status = FileNameGenerate(dst, row.prefix.c_str(), row.text.c_str(),
                                  row.extension.c_str(), row.mode);
    if (row.expected.empty()) {
      EXPECT_EQ(status, FILE_NAME_TOO_LONG);
      EXPECT_STREQ(dst, "");
    } else {
      EXPECT_EQ(status, FILE_NAME_MADE);
      EXPECT_EQ(std::string(dst), row.expected);
    }
  }

  ASSERT_EQ(chdir(previous), 0);
}

}  // namespace
