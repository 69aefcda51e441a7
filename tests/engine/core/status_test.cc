#include "status.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orvtts {
namespace {

const std::string kUnknown = DescribeErrorCode(-1);

TEST(DescribeErrorCode, GivesEveryCodeOfTheTableADescriptionOfItsOwn) {
  std::set<std::string> seen;
#define ORVTTS_EXPECT_OWN_DESCRIPTION(name, number, headerName, text)          \
  {                                                                             \
    SCOPED_TRACE(#name);                                                        \
    const std::string described = DescribeErrorCode(number);                    \
    EXPECT_EQ(described, text "\n");                                            \
    EXPECT_GT(described.size(), 1u);                                            \
    EXPECT_NE(described, kUnknown);                                             \
    EXPECT_TRUE(seen.insert(described).second) << "shared description";       \
    EXPECT_EQ(static_cast<int>(ErrorCode::name), number);                       \
  }
  ORVTTS_ERROR_CODES(ORVTTS_EXPECT_OWN_DESCRIPTION)
#undef ORVTTS_EXPECT_OWN_DESCRIPTION
  EXPECT_EQ(seen.count(DescribeErrorCode(0)), 0u);
}

TEST(DescribeErrorCode, CallsUnassignedAndOutOfRangeCodesUnknown) {
  EXPECT_EQ(kUnknown, "unknown error code\n");
  // 23 and 25 are retired; 28 is the first code not yet assigned.
  for (int code : {-1000, -1, 23, 25, 28, 127, 128, 255, 1 << 30}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(DescribeErrorCode(code), kUnknown);
  }
  EXPECT_EQ(std::string(DescribeErrorCode(0)), "no error\n");
}

}  // namespace
}  // namespace orvtts
