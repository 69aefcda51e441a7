/*
 * Checks that option values which do not fit are refused or held at a limit, never cut to
 * something that looks valid.
 */
#include "option_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(OptionValue, CopiesWhatFitsAndRefusesTheRestUncut) {
  struct Case {
    std::string value;
    bool fits;
  };
  // The setting has 8 bytes, one for the closing null: 7 letters fit, 8 do not and leave "before"
  // in place.
  const Case cases[] = {{"", true}, {std::string(7, 'v'), true}, {std::string(8, 'v'), false}, {"much too long", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    char setting[8] = "before";
    EXPECT_EQ(CopyOptionValue(setting, sizeof setting, c.value.c_str()), c.fits);
    EXPECT_EQ(std::string(setting), c.fits ? c.value : "before");
  }
}

TEST(OptionValue, NumbersBeyond32BitsStayOutOfRange) {
  struct Case {
    const char* text;
    int32_t signedValue;
    uint32_t unsignedValue;
  };
  // 4294975296 is 2^32 + 8000, so keeping only its low 32 bits would give a plausible 8000, and so
  // would -4294959296. For negative text the unsigned result is the signed one converted, so -1
  // gives 4294967295.
  const Case cases[] = {
      {"8000", 8000, 8000u},
      {" +16k", 16, 16u},
      {"abc", 0, 0u},
      {"-1", -1, 4294967295u},
      {"2147483648", INT32_MAX, 2147483648u},
      {"4294967295", INT32_MAX, 4294967295u},
      {"4294975296", INT32_MAX, 4294967295u},
      {"-2147483648", INT32_MIN, 2147483648u},
      {"-4294959296", INT32_MIN, 2147483648u},
      {"99999999999999999999999", INT32_MAX, 4294967295u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadInt32Value(c.text), c.signedValue);
    EXPECT_EQ(ReadUint32Value(c.text), c.unsignedValue);
  }
}

}  // namespace
