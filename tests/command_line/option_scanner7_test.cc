/*
 * Runs generation 7's own rows and the shared ones through ExpectScan, and checks this
 * generation's option list. Here an unrecognised letter and a missing value both yield '?', and
 * only the missing value writes a message.
 */
#include <gtest/gtest.h>

#include "option_list.h"
#include "scan_runner.h"

namespace {

// Generation 7's own rows, beside those both dialects share.
const ScanCase kCases[] = {
    {"LanguageIsAccepted", {"-l", "it"}, "l[it] END", 3, ""},
    {"MissingValue", {"-q", "-v"}, "q ?", 2, "Option v requires an argument\n"},
    {"MissingValueInCluster", {"-n", "-qv"}, "n q ?", 2, "Option v requires an argument\n"},
    {"QuestionMarkNotInList", {"-?"}, "?", 2, ""},
    {"UnrecognisedLetter", {"-x"}, "?", 2, ""},
    {"UnrecognisedEndsCluster", {"-qx"}, "q ?", 2, ""},
    {"ColonIsUnrecognised", {"-:"}, "?", 2, ""},
    {"CaseSensitive", {"-Q"}, "?", 2, ""},
    {"HighByteIsNotEnd", {"-\xff"}, "?", 2, ""},
    {"RepeatsAndListedHelp", {"-q", "-h", "-q", "-ns", "2"}, "q h q n s[2] END", 6, ""},
};

class Scanner7 : public testing::TestWithParam<ScanCase> {};

// The scan stops at the first '?', so "-qx" records "q ?" and no "END".
TEST_P(Scanner7, YieldsResultsIndexAndMessages) { ExpectScan(GetParam(), ScanDialect::Gen7, '?'); }

INSTANTIATE_TEST_SUITE_P(BothDialects, Scanner7, testing::ValuesIn(kCasesOfBothDialects), ScanCaseName);
INSTANTIATE_TEST_SUITE_P(Cases, Scanner7, testing::ValuesIn(kCases), ScanCaseName);

// The list has no '?', so "-?" gives the same result as any unrecognised letter.
TEST(OptionList7, HoldsTheSpecsInTableOrderInOneBuffer) { ExpectOptionListInOneBuffer("hqnv:l:c:f:s:o:e:"); }

}  // namespace
