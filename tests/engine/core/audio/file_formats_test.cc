/*
 * Runs ChooseFileFormat over a table of paths and audio formats, and checks the encoder it picks
 * or the exact error it gives. The table shows the rules together: the extension counts in either
 * case, some extensions fix the coding, rate or channels, and some are known but unavailable. For
 * accepted rows the test compares the encoder, and the libsndfile format where libsndfile does the
 * writing; for refused rows only the code and message matter.
 */
#include "audio/file_formats.h"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace orvtts {
namespace {

// Headerless files state their byte order here, as nothing in them could. The "gsm" row goes
// without it and expects plain SF_FORMAT_RAW.
constexpr int kRaw = SF_FORMAT_RAW | SF_ENDIAN_LITTLE;

// One request and its expected outcome. In refused rows encoder and sfFormat are only fillers that
// the test does not compare.
struct FormatCase {
  const char* path;
  Coding coding;
  int rate;
  int channels;
  FileEncoder encoder;  // when accepted
  int sfFormat;         // when accepted by libsndfile
  ErrorCode code;
  // Compared whole, with the closing newline; accepted rows expect an empty message. The extension
  // is quoted as it was typed, so "a.WAV49" is answered with "WAV49".
  const char* message;  // when refused
};

TEST(ChooseFileFormat, TakesTheFormatFromTheExtensionAndRefusesWhatDoesNotFit) {
  const FileEncoder sf = FileEncoder::SoundFile;
  // Only what follows the last dot of the last path component counts: "a.wav.txt" is judged by
  // "txt", while "dir.wav/name" and "msg000." have no extension at all. The unavailable forms are
  // refused before their coding is looked at, as "a.WMA" with A-law shows. Rates are matched
  // exactly where a form has a list of them: "mp3" takes 44100 but not 44000, and "opus" refuses
  // 22050, whereas "ogg" takes even 37000.
  const FormatCase cases[] = {
      {"a.wav", Coding::Linear16, 8000, 1, sf, SF_FORMAT_WAV | SF_FORMAT_PCM_16, ErrorCode::Ok, ""},
      {"dir.x/A.WAV", Coding::ALaw, 8000, 1, sf, SF_FORMAT_WAV | SF_FORMAT_ALAW, ErrorCode::Ok, ""},
      {"a.Raw", Coding::MuLaw, 8000, 1, sf, kRaw | SF_FORMAT_ULAW, ErrorCode::Ok, ""},
      {"a.pcm", Coding::Linear16, 8000, 1, sf, kRaw | SF_FORMAT_PCM_16, ErrorCode::Ok, ""},
      {"a.au", Coding::ALaw, 8000, 1, sf, SF_FORMAT_AU | SF_FORMAT_ALAW, ErrorCode::Ok, ""},
      {"a.snd", Coding::MuLaw, 8000, 1, sf, SF_FORMAT_AU | SF_FORMAT_ULAW, ErrorCode::Ok, ""},
      {"a.aiff", Coding::MuLaw, 8000, 1, sf, SF_FORMAT_AIFF | SF_FORMAT_ULAW, ErrorCode::Ok, ""},
      {"a.caf", Coding::ALaw, 8000, 1, sf, SF_FORMAT_CAF | SF_FORMAT_ALAW, ErrorCode::Ok, ""},
      {"a.flac", Coding::Linear16, 8000, 1, sf, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, ErrorCode::Ok, ""},
      {"a.flac", Coding::ALaw, 8000, 1, sf, 0, ErrorCode::Coding, "a \"flac\" file cannot hold A-law samples\n"},
      {"a.FLAC", Coding::MuLaw, 8000, 1, sf, 0, ErrorCode::Coding, "a \"FLAC\" file cannot hold Mu-law samples\n"},
      // The telephony servers' forms fix their coding, rate and channels.
      {"a.ulaw", Coding::MuLaw, 8000, 1, sf, kRaw | SF_FORMAT_ULAW, ErrorCode::Ok, ""},
      {"a.UL", Coding::MuLaw, 8000, 1, sf, kRaw | SF_FORMAT_ULAW, ErrorCode::Ok, ""},
      {"a.mulaw", Coding::MuLaw, 8000, 1, sf, kRaw | SF_FORMAT_ULAW, ErrorCode::Ok, ""},
      {"a.pcmu", Coding::MuLaw, 8000, 1, sf, kRaw | SF_FORMAT_ULAW, ErrorCode::Ok, ""},
      {"a.alaw", Coding::ALaw, 8000, 1, sf, kRaw | SF_FORMAT_ALAW, ErrorCode::Ok, ""},
      {"a.al", Coding::ALaw, 8000, 1, sf, kRaw | SF_FORMAT_ALAW, ErrorCode::Ok, ""},
      {"a.pcma", Coding::ALaw, 8000, 1, sf, kRaw | SF_FORMAT_ALAW, ErrorCode::Ok, ""},
      {"a.ulaw", Coding::Linear16, 8000, 1, sf, 0, ErrorCode::Coding, "\"ulaw\" files are Mu-law: use -c u\n"},
      {"a.pcmu", Coding::ALaw, 8000, 1, sf, 0, ErrorCode::Coding, "\"pcmu\" files are Mu-law: use -c u\n"},
      {"a.ALAW", Coding::MuLaw, 8000, 1, sf, 0, ErrorCode::Coding, "\"ALAW\" files are A-law: use -c a\n"},
      {"a.ulaw", Coding::MuLaw, 16000, 1, sf, 0, ErrorCode::Rate, "\"ulaw\" files are 8000 Hz\n"},
      {"a.al", Coding::ALaw, 8000, 2, sf, 0, ErrorCode::Channels, "\"al\" files are mono: use -s 1\n"},
      {"a.sln", Coding::Linear16, 8000, 1, sf, kRaw | SF_FORMAT_PCM_16, ErrorCode::Ok, ""},
      {"a.sln", Coding::Linear16, 16000, 1, sf, 0, ErrorCode::Rate, "\"sln\" files are 8000 Hz\n"},
      {"a.sln12", Coding::Linear16, 12000, 1, sf, kRaw | SF_FORMAT_PCM_16, ErrorCode::Ok, ""},
      {"a.sln16", Coding::Linear16, 16000, 1, sf, kRaw | SF_FORMAT_PCM_16, ErrorCode::Ok, ""},
      {"a.sln24", Coding::Linear16, 24000, 1, sf, kRaw | SF_FORMAT_PCM_16, ErrorCode::Ok, ""},
      {"a.sln32", Coding::Linear16, 32000, 1, sf, kRaw | SF_FORMAT_PCM_16, ErrorCode::Ok, ""},
      {"a.sln44", Coding::Linear16, 44100, 1, sf, kRaw | SF_FORMAT_PCM_16, ErrorCode::Ok, ""},
      {"a.sln48", Coding::Linear16, 48000, 1, sf, kRaw | SF_FORMAT_PCM_16, ErrorCode::Ok, ""},
      {"a.sln44", Coding::Linear16, 48000, 1, sf, 0, ErrorCode::Rate, "\"sln44\" files are 44100 Hz\n"},
      {"a.sln16", Coding::MuLaw, 16000, 1, sf, 0, ErrorCode::Coding,
       "\"sln16\" files are made from 16-bit linear samples: use -c l\n"},
      {"a.gsm", Coding::Linear16, 8000, 1, sf, SF_FORMAT_RAW | SF_FORMAT_GSM610, ErrorCode::Ok, ""},
      {"a.gsm", Coding::Linear16, 16000, 1, sf, 0, ErrorCode::Rate, "\"gsm\" files are 8000 Hz\n"},
      {"a.gsm", Coding::ALaw, 8000, 1, sf, 0, ErrorCode::Coding,
       "\"gsm\" files are made from 16-bit linear samples: use -c l\n"},
      {"a.wav49", Coding::Linear16, 8000, 1, sf, SF_FORMAT_WAV | SF_FORMAT_GSM610, ErrorCode::Ok, ""},
      {"a.WAV49", Coding::Linear16, 8000, 2, sf, 0, ErrorCode::Channels, "\"WAV49\" files are mono: use -s 1\n"},
      {"a.g722", Coding::Linear16, 16000, 1, FileEncoder::G722, 0, ErrorCode::Ok, ""},
      {"a.g722", Coding::Linear16, 8000, 1, sf, 0, ErrorCode::Rate, "\"g722\" files are 16000 Hz\n"},
      {"a.g722", Coding::MuLaw, 16000, 1, sf, 0, ErrorCode::Coding,
       "\"g722\" files are made from 16-bit linear samples: use -c l\n"},
      // The web's formats: linear samples, mono or stereo, at the rates the codec has.
      {"a.mp3", Coding::Linear16, 11025, 2, sf, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, ErrorCode::Ok, ""},
      {"a.MP3", Coding::Linear16, 48000, 1, sf, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, ErrorCode::Ok, ""},
      {"a.mp3", Coding::Linear16, 44000, 1, sf, 0, ErrorCode::Rate,
       "\"mp3\" files are 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 or 48000 Hz\n"},
      {"a.mp3", Coding::MuLaw, 8000, 1, sf, 0, ErrorCode::Coding,
       "\"mp3\" files are made from 16-bit linear samples: use -c l\n"},
      {"a.opus", Coding::Linear16, 24000, 2, FileEncoder::OggOpus, 0, ErrorCode::Ok, ""},
      {"a.opus", Coding::Linear16, 22050, 1, sf, 0, ErrorCode::Rate,
       "\"opus\" files are 8000, 12000, 16000, 24000 or 48000 Hz\n"},
      {"a.ogg", Coding::Linear16, 37000, 2, FileEncoder::OggVorbis, 0, ErrorCode::Ok, ""},
      {"a.oga", Coding::Linear16, 8000, 1, FileEncoder::OggVorbis, 0, ErrorCode::Ok, ""},
      {"a.oga", Coding::ALaw, 8000, 1, sf, 0, ErrorCode::Coding,
       "\"oga\" files are made from 16-bit linear samples: use -c l\n"},
      {"a.asf", Coding::Linear16, 8000, 1, sf, 0, ErrorCode::Unavailable,
       "\"asf\" files are not available on this platform\n"},
      {"a.WMA", Coding::ALaw, 8000, 1, sf, 0, ErrorCode::Unavailable,
       "\"WMA\" files are not available on this platform\n"},
      {"a.mp9", Coding::Linear16, 8000, 1, sf, 0, ErrorCode::Extension,
       "unknown sound file extension \"mp9\" in \"a.mp9\"\n"},
      {"a.wav.txt", Coding::Linear16, 8000, 1, sf, 0, ErrorCode::Extension,
       "unknown sound file extension \"txt\" in \"a.wav.txt\"\n"},
      {"dir.wav/name", Coding::Linear16, 8000, 1, sf, 0, ErrorCode::Extension,
       "no sound file extension in \"dir.wav/name\"\n"},
      {"msg000.", Coding::Linear16, 8000, 1, sf, 0, ErrorCode::Extension, "no sound file extension in \"msg000.\"\n"},
  };
  for (const FormatCase& c : cases) {
    // Several rows share a path and differ in rate, so the trace names both.
    SCOPED_TRACE(std::string(c.path) + " at " + std::to_string(c.rate));
    AudioFormat format;
    format.sampleRate = c.rate;
    format.coding = c.coding;
    format.channels = c.channels;
    FileFormat chosen;
    // No row expects -1, so an accepted libsndfile row fails if ChooseFileFormat leaves the field
    // as it was.
    chosen.sfFormat = -1;
    Status status = ChooseFileFormat(c.path, format, &chosen);
    EXPECT_EQ(status.code(), c.code);
    // Checked for accepted rows as well, where a leftover message would be an error.
    EXPECT_EQ(status.message(), c.message);
    if (c.code == ErrorCode::Ok) {
      EXPECT_EQ(chosen.encoder, c.encoder);
      // sfFormat means something only to libsndfile. The G.722, Opus and Vorbis rows name another
      // encoder, and what ChooseFileFormat leaves in the field for them is not tested.
      if (c.encoder == FileEncoder::SoundFile) {
        EXPECT_EQ(chosen.sfFormat, c.sfFormat);
      }
    }
  }
}

}  // namespace
}  // namespace orvtts
