/*
 * Runs the option scanner over a table of argument lists in the Gen6 dialect and compares the
 * results, the final argument index and the messages. After each case a second scan of a plain
 * cluster shows that no position inside an argument was carried over. A separate test pins the
 * option list, which decides the letters that are known and those that take a value.
 */
#include <gtest/gtest.h>

#include "option_list.h"
#include "scan_runner.h"

namespace {

// Each row gives a name, the arguments, the expected results, the final index and the messages.
// The index counts from 1, so {"-v", "Narvo"} ends at 3, while a missing value leaves it on the
// last argument: {"-q", "-v"} stays at 2. An unlisted letter is reported but still returned, and
// the cluster goes on: "-zq" gives z, then q. A blank in a cluster gives the same result as a
// missing value, so that row has no END either; only the message tells them apart.
const ScanCase kCases[] = {
    {"ClusterOfLetters", {"-qn"}, "q n END", 2, ""},
    {"SeparateLetters", {"-q", "-n"}, "q n END", 3, ""},
    {"AttachedValue", {"-vNarvo"}, "v[Narvo] END", 2, ""},
    {"SeparateValue", {"-v", "Narvo"}, "v[Narvo] END", 3, ""},
    {"ValueEndsCluster", {"-qvNarvo"}, "q v[Narvo] END", 2, ""},
    {"ValueThatLooksLikeOption", {"-v", "-q"}, "v[-q] END", 3, ""},
    {"ValueKeepsEqualsSign", {"-v=x"}, "v[=x] END", 2, ""},
    {"EmptySeparateValue", {"-v", ""}, "v[] END", 3, ""},
    {"MissingValue", {"-q", "-v"}, "q <blank>", 2, "\nFATAL ERROR: Option -v requires an argument\n"},
    {"MissingValueInCluster", {"-n", "-qv"}, "n q <blank>", 2, "\nFATAL ERROR: Option -v requires an argument\n"},
    {"DoubleDashIsConsumed", {"--", "-q"}, "END", 2, ""},
    {"DashAloneIsOperand", {"-", "-q"}, "END", 1, ""},
    {"EmptyArgumentIsOperand", {"", "-q"}, "END", 1, ""},
    {"StopsAtFirstOperand", {"-o", "msg", "input.txt", "-q"}, "o[msg] END", 3, ""},
    {"NoArguments", {}, "END", 1, ""},
    {"HelpLetterNotInList", {"-h"}, "h END", 2, "\nERROR: Unrecognised option -h\n"},
    {"UnrecognisedThenClusterGoesOn", {"-zq"}, "z q END", 2, "\nERROR: Unrecognised option -z\n"},
    {"ColonIsUnrecognised", {"-:"}, ": END", 2, "\nERROR: Unrecognised option -:\n"},
    {"BlankInCluster", {"-q "}, "q <blank>", 2, "\nERROR: Unrecognised option - \n"},
    {"CaseSensitive", {"-Q"}, "Q END", 2, "\nERROR: Unrecognised option -Q\n"},
    {"HighByteIsNotEnd", {"-\xff"}, "\\xFF END", 2, "\nERROR: Unrecognised option -\xff\n"},
    {"RepeatsAndListedHelp", {"-q", "-?", "-q", "-xb"}, "q ? q x b END", 5, ""},
};

class Scanner6 : public testing::TestWithParam<ScanCase> {};

TEST_P(Scanner6, YieldsResultsIndexAndMessages) {
  const ScanCase& c = GetParam();
  const ScanOutcome outcome = RunScan(c.args, ScanDialect::Gen6, ' ');
  EXPECT_EQ(outcome.results, c.results);
  EXPECT_EQ(outcome.finalIndex, c.finalIndex);
  EXPECT_EQ(outcome.messages, c.messages);
  // A value must be a pointer into the argument itself, not a copy.
  EXPECT_TRUE(outcome.valuesPointIntoArgv);

  // The scanner must be back at the start of an argument for the next scan.
  const ScanOutcome next = RunScan({"-qn"}, ScanDialect::Gen6, ' ');
  EXPECT_EQ(next.results, "q n END");
  EXPECT_EQ(next.finalIndex, 2);
}

// The row name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Scanner6, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

TEST(OptionList6, HoldsTheSpecsInTableOrderInOneBuffer) {
  const char* first = GiveOptList();
  EXPECT_STREQ(first, "?qbnxv:c:f:o:e:");
  const char* second = GiveOptList();
  // The same buffer is filled again, so the second call must start afresh; appending would double
  // the list that first still points to.
  EXPECT_EQ(second, first);
  EXPECT_STREQ(first, "?qbnxv:c:f:o:e:");
}

}  // namespace
