/*
 * Checks that input given either as a message or as the name of a text file comes out as UTF-8,
 * and that a failure reports its code and message while leaving the output string as it was.
 */
#include "c_interface/input_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"
#include "text/text_file.h"

namespace orvtts {
namespace {

TEST(DecodeInput, DecodesAMessageOrTheTextFileItNames) {
  TempDir dir;
  // The explicit length is needed because the text contains zero bytes, which would otherwise end
  // it after the "h". The first two bytes are the little-endian byte order mark.
  dir.Write("utf16.txt", std::string("\xff\xfeh\0i\0", 6));
  dir.Write("utf8.txt", "caf\xc3\xa9");
  struct Case {
    const char* label;
    // Holds the message itself, or a path when namesTextFile is true; the flag alone decides, even
    // if a message looks like a path.
    std::string bytes;
    bool namesTextFile;
    MessageEncoding encoding;
    std::string utf8;
  };
  const Case cases[] = {
      {"message in Latin-1", "caf\xe9", false, MessageEncoding::Latin1, "caf\xc3\xa9"},
      {"message in UTF-8", "caf\xc3\xa9", false, MessageEncoding::Auto, "caf\xc3\xa9"},
      {"a file name read as a message", dir.File("utf8.txt"), false, MessageEncoding::Auto, dir.File("utf8.txt")},
      {"text file in UTF-16", dir.File("utf16.txt"), true, MessageEncoding::Auto, "hi"},
      // A text file tells its own encoding: the message encoding does not apply.
      {"text file in UTF-8, Latin-1 messages", dir.File("utf8.txt"), true, MessageEncoding::Latin1, "caf\xc3\xa9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string utf8;
    ASSERT_TRUE(DecodeInput(c.bytes, c.namesTextFile, c.encoding, &utf8).ok());
    EXPECT_EQ(utf8, c.utf8);
  }
}

TEST(DecodeInput, RefusesAMessageLongerThanATextFileMayBe) {
  std::string utf8;
  // The limit is inclusive: exactly kMaxTextFileBytes is accepted, and one byte more is refused
  // below.
  ASSERT_TRUE(DecodeInput(std::string(kMaxTextFileBytes, 'a'), false, MessageEncoding::Auto, &utf8).ok());
  EXPECT_EQ(utf8.size(), kMaxTextFileBytes);

  // Starts non-empty so that clearing or partly filling it on failure would show.
  std::string untouched = "before";
  Status status = DecodeInput(std::string(kMaxTextFileBytes + 1, 'a'), false, MessageEncoding::Auto, &untouched);
  EXPECT_EQ(status.code(), ErrorCode::Argument);
  EXPECT_EQ(status.message(), "the text is longer than " + std::to_string(kMaxTextFileBytes) + " bytes\n");
  EXPECT_EQ(untouched, "before");
}

TEST(DecodeInput, RefusesATextFileThatCannotBeRead) {
  TempDir dir;
  std::string untouched = "before";
  Status status = DecodeInput(dir.File("missing.txt"), true, MessageEncoding::Auto, &untouched);
  EXPECT_EQ(status.code(), ErrorCode::TextFile);
  EXPECT_EQ(status.message(),
            "cannot read text file \"" + dir.File("missing.txt") + "\": No such file or directory\n");
  EXPECT_EQ(untouched, "before");
}

}  // namespace
}  // namespace orvtts
