#include "audio/file_formats.h"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace orvtts {
namespace {

struct FormatCase {
  const char* path;
  Coding coding;
  int sfFormat;  // when accepted
  ErrorCode code;
  const char* message;  // when refused
};

TEST(ChooseFileFormat, TakesTheContainerFromTheExtensionAndRefusesWhatDoesNotFit) {
  const FormatCase cases[] = {
      {"a.wav", Coding::Linear16, SF_FORMAT_WAV | SF_FORMAT_PCM_16, ErrorCode::Ok, ""},
      {"dir.x/A.WAV", Coding::ALaw, SF_FORMAT_WAV | SF_FORMAT_ALAW, ErrorCode::Ok, ""},
      {"a.Raw", Coding::MuLaw, SF_FORMAT_RAW | SF_FORMAT_ULAW | SF_ENDIAN_LITTLE, ErrorCode::Ok, ""},
      {"a.pcm", Coding::Linear16, SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, ErrorCode::Ok, ""},
      {"a.au", Coding::ALaw, SF_FORMAT_AU | SF_FORMAT_ALAW, ErrorCode::Ok, ""},
      {"a.snd", Coding::MuLaw, SF_FORMAT_AU | SF_FORMAT_ULAW, ErrorCode::Ok, ""},
      {"a.aiff", Coding::MuLaw, SF_FORMAT_AIFF | SF_FORMAT_ULAW, ErrorCode::Ok, ""},
      {"a.caf", Coding::ALaw, SF_FORMAT_CAF | SF_FORMAT_ALAW, ErrorCode::Ok, ""},
      {"a.flac", Coding::Linear16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, ErrorCode::Ok, ""},
      {"a.flac", Coding::ALaw, 0, ErrorCode::Coding, "a \"flac\" file cannot hold A-law samples\n"},
      {"a.FLAC", Coding::MuLaw, 0, ErrorCode::Coding, "a \"FLAC\" file cannot hold Mu-law samples\n"},
      {"a.asf", Coding::Linear16, 0, ErrorCode::Unavailable, "\"asf\" files are not available on this platform\n"},
      {"a.WMA", Coding::ALaw, 0, ErrorCode::Unavailable, "\"WMA\" files are not available on this platform\n"},
      {"a.mp9", Coding::Linear16, 0, ErrorCode::Extension, "unknown sound file extension \"mp9\" in \"a.mp9\"\n"},
      {"a.wav.txt", Coding::Linear16, 0, ErrorCode::Extension,
       "unknown sound file extension \"txt\" in \"a.wav.txt\"\n"},
      {"dir.wav/name", Coding::Linear16, 0, ErrorCode::Extension, "no sound file extension in \"dir.wav/name\"\n"},
      {"msg000.", Coding::Linear16, 0, ErrorCode::Extension, "no sound file extension in \"msg000.\"\n"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.path);
    AudioFormat format;
    format.sampleRate = 8000;
    format.coding = c.coding;
    int sfFormat = -1;
    Status status = ChooseFileFormat(c.path, format, &sfFormat);
    EXPECT_EQ(status.code(), c.code);
    EXPECT_EQ(status.message(), c.message);
    if (c.code == ErrorCode::Ok) {
      EXPECT_EQ(sfFormat, c.sfFormat);
    }
  }
}

}  // namespace
}  // namespace orvtts
