/*
 * Runs generation 6's own rows and the shared ones through ExpectScan, and checks this
 * generation's option list. In this dialect an unrecognised letter is reported and returned as
 * itself, and the scan goes on: "-zq" yields z, q and the end.
 */
#include <gtest/gtest.h>

#include "option_list.h"
#include "scan_runner.h"

namespace {

// Generation 6's own rows, beside those both dialects share.
const ScanCase kCases[] = {
    {"EmptySeparateValue", {"-v", ""}, "v[] END", 3, ""},
    {"MissingValue", {"-q", "-v"}, "q <blank>", 2, "\nFATAL ERROR: Option -v requires an argument\n"},
    {"MissingValueInCluster", {"-n", "-qv"}, "n q <blank>", 2, "\nFATAL ERROR: Option -v requires an argument\n"},
    {"HelpLetterNotInList", {"-h"}, "h END", 2, "\nERROR: Unrecognised option -h\n"},
    {"UnrecognisedThenClusterGoesOn", {"-zq"}, "z q END", 2, "\nERROR: Unrecognised option -z\n"},
    {"ColonIsUnrecognised", {"-:"}, ": END", 2, "\nERROR: Unrecognised option -:\n"},
    {"BlankInCluster", {"-q "}, "q <blank>", 2, "\nERROR: Unrecognised option - \n"},
    {"CaseSensitive", {"-Q"}, "Q END", 2, "\nERROR: Unrecognised option -Q\n"},
    {"HighByteIsNotEnd", {"-\xff"}, "\\xFF END", 2, "\nERROR: Unrecognised option -\xff\n"},
    {"RepeatsAndListedHelp", {"-q", "-?", "-q", "-xb"}, "q ? q x b END", 5, ""},
};

class Scanner6 : public testing::TestWithParam<ScanCase> {};

// A missing value ends the scan, so such rows stop at "<blank>" without "END".
TEST_P(Scanner6, YieldsResultsIndexAndMessages) { ExpectScan(GetParam(), ScanDialect::Gen6, OPTION_VALUE_MISSING); }

// GoogleTest asks for the values when it registers the tests in InitGoogleTest, not during static
// initialisation, so the vector defined in scan_runner.cc is filled by then.
INSTANTIATE_TEST_SUITE_P(BothDialects, Scanner6, testing::ValuesIn(kCasesOfBothDialects), ScanCaseName);
INSTANTIATE_TEST_SUITE_P(Cases, Scanner6, testing::ValuesIn(kCases), ScanCaseName);

TEST(OptionList6, HoldsTheSpecsInTableOrderInOneBuffer) { ExpectOptionListInOneBuffer("?qbnxv:c:f:o:e:"); }

}  // namespace
