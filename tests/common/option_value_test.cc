#include "option_value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(OptionValue, CopiesWhatFitsAndRefusesTheRestUncut) {
  struct Case {
    std::string value;
    bool fits;
  };
  const Case cases[] = {{"", true}, {std::string(7, 'v'), true}, {std::string(8, 'v'), false}, {"much too long", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    char setting[8] = "before";
    EXPECT_EQ(CopyOptionValue(setting, sizeof setting, c.value.c_str()), c.fits);
    EXPECT_EQ(std::string(setting), c.fits ? c.value : "before");
  }
}

}  // namespace
