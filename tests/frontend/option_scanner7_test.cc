/*
 * Runs the option scanner over a table of argument lists in the Gen7 dialect, where an unlisted
 * letter and a missing value both come back as a question mark. Each case checks results, final
 * index and messages, then scans again to show that the scanner starts cleanly. The last test pins
 * this generation's option list, on which the expected results rest.
 */
#include <gtest/gtest.h>

#include "option_list.h"
#include "scan_runner.h"

namespace {

// A question mark is the last result in its row, with no END after it. Only a missing value writes
// a message; an unlisted letter such as the x in "-qx" gives q, then ? with no text. In the last
// row "-ns" yields n, then s takes the next argument "2", so five arguments end at index 6.
const ScanCase kCases[] = {
    {"ClusterOfLetters", {"-qn"}, "q n END", 2, ""},
    {"SeparateLetters", {"-q", "-n"}, "q n END", 3, ""},
    {"AttachedValue", {"-vNarvo"}, "v[Narvo] END", 2, ""},
    {"SeparateValue", {"-v", "Narvo"}, "v[Narvo] END", 3, ""},
    {"ValueEndsCluster", {"-qvNarvo"}, "q v[Narvo] END", 2, ""},
    {"ValueThatLooksLikeOption", {"-v", "-q"}, "v[-q] END", 3, ""},
    {"ValueKeepsEqualsSign", {"-v=x"}, "v[=x] END", 2, ""},
    {"LanguageIsAccepted", {"-l", "it"}, "l[it] END", 3, ""},
    {"MissingValue", {"-q", "-v"}, "q ?", 2, "Option v requires an argument\n"},
    {"MissingValueInCluster", {"-n", "-qv"}, "n q ?", 2, "Option v requires an argument\n"},
    {"DoubleDashIsConsumed", {"--", "-q"}, "END", 2, ""},
    {"DashAloneIsOperand", {"-", "-q"}, "END", 1, ""},
    {"EmptyArgumentIsOperand", {"", "-q"}, "END", 1, ""},
    {"StopsAtFirstOperand", {"-o", "msg", "input.txt", "-q"}, "o[msg] END", 3, ""},
    {"NoArguments", {}, "END", 1, ""},
    {"QuestionMarkNotInList", {"-?"}, "?", 2, ""},
    {"UnrecognisedLetter", {"-x"}, "?", 2, ""},
    {"UnrecognisedEndsCluster", {"-qx"}, "q ?", 2, ""},
    {"ColonIsUnrecognised", {"-:"}, "?", 2, ""},
    {"CaseSensitive", {"-Q"}, "?", 2, ""},
    {"HighByteIsNotEnd", {"-\xff"}, "?", 2, ""},
    {"RepeatsAndListedHelp", {"-q", "-h", "-q", "-ns", "2"}, "q h q n s[2] END", 6, ""},
};

class Scanner7 : public testing::TestWithParam<ScanCase> {};

TEST_P(Scanner7, YieldsResultsIndexAndMessages) {
  const ScanCase& c = GetParam();
  // The question mark matches the error result in the rows above; the Gen6 dialect uses a blank
  // instead.
  const ScanOutcome outcome = RunScan(c.args, ScanDialect::Gen7, '?');
  EXPECT_EQ(outcome.results, c.results);
  EXPECT_EQ(outcome.finalIndex, c.finalIndex);
  EXPECT_EQ(outcome.messages, c.messages);
  EXPECT_TRUE(outcome.valuesPointIntoArgv);

  // The scanner must be back at the start of an argument for the next scan.
  const ScanOutcome next = RunScan({"-qn"}, ScanDialect::Gen7, '?');
  EXPECT_EQ(next.results, "q n END");
  EXPECT_EQ(next.finalIndex, 2);
}

// Row names end up in test names, so a new row needs a unique one without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, Scanner7, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

TEST(OptionList7, HoldsTheSpecsInTableOrderInOneBuffer) {
  const char* first = GiveOptList();
  // A colon marks the letter before it as taking a value. The list has h but no question mark,
  // which is why "-?" counts as unrecognised in the table.
  EXPECT_STREQ(first, "hqnv:l:c:f:s:o:e:");
  const char* second = GiveOptList();
  // Equal pointers show that no new buffer is made, so text from an earlier call is shared, not
  // owned by the caller.
  EXPECT_EQ(second, first);
  EXPECT_STREQ(first, "hqnv:l:c:f:s:o:e:");
}

}  // namespace
