/*
 * Holds DescribeErrorCode to the table ORVTTS_ERROR_CODES, which both tests expand through a macro
 * of their own. One goes row by row and wants the row's text, a number that can be an exit status
 * and a description no other row shares. The other sweeps the numbers around the table and wants
 * one common answer wherever there is no row.
 */
#include "status.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orvtts {
namespace {

const std::string kUnknown = DescribeErrorCode(-1);

TEST(DescribeErrorCode, GivesEveryCodeOfTheTableADescriptionOfItsOwn) {
  std::set<std::string> seen;
// The text and "\n" join as adjacent literals, so a row's text must be a string literal. The
// newline alone makes a size of 1, so a row with an empty text fails the size check.
#define ORVTTS_EXPECT_OWN_DESCRIPTION(name, number, headerName, text)           \
  {                                                                             \
    SCOPED_TRACE(#name);                                                        \
    const std::string described = DescribeErrorCode(number);                    \
    EXPECT_EQ(described, text "\n");                                            \
    EXPECT_GT(described.size(), 1u);                                            \
    EXPECT_NE(described, kUnknown);                                             \
    EXPECT_TRUE(seen.insert(described).second) << "shared description";         \
    EXPECT_EQ(static_cast<int>(ErrorCode::name), number);                       \
    EXPECT_TRUE(number >= 1 && number <= 127) << "not an exit status";          \
  }
  ORVTTS_ERROR_CODES(ORVTTS_EXPECT_OWN_DESCRIPTION)
#undef ORVTTS_EXPECT_OWN_DESCRIPTION
  EXPECT_EQ(seen.count(DescribeErrorCode(0)), 0u);
}

TEST(DescribeErrorCode, CallsUnassignedAndOutOfRangeCodesUnknown) {
  EXPECT_EQ(kUnknown, "unknown error code\n");
  // 0 has no row but has a description of its own, so the sweep below must skip it.
  std::set<int> assigned = {0};
#define ORVTTS_ADD_NUMBER(name, number, headerName, text) assigned.insert(number);
  ORVTTS_ERROR_CODES(ORVTTS_ADD_NUMBER)
#undef ORVTTS_ADD_NUMBER
  // 23 and 25 are retired, never to be reused.
  EXPECT_EQ(assigned.count(23) + assigned.count(25), 0u);
  for (int code = -300; code <= 300; ++code) {
    if (assigned.count(code) != 0) continue;
    SCOPED_TRACE(code);
    EXPECT_EQ(DescribeErrorCode(code), kUnknown);
  }
  for (int code : {-1 << 30, 1 << 30}) EXPECT_EQ(DescribeErrorCode(code), kUnknown);
  EXPECT_EQ(std::string(DescribeErrorCode(0)), "no error\n");
}

}  // namespace
}  // namespace orvtts
