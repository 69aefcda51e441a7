/*
 * Tests sound file output through its whole life: checking a destination, opening it, writing
 * samples, finishing or abandoning the file. Most tests open an AudioOutput in a fresh TempDir,
 * write a sine, call Finish and read the result back with libsndfile or a separate decoder; others
 * compare the files of two outputs byte for byte. The rest stage trouble around the destination,
 * such as a name taken meanwhile, missing permissions or a full disk, and check the error code,
 * the message and what is left in the directory. Helpers run a probe without root's privileges or
 * mount a small file system, and those tests are skipped where that is impossible.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_output.h"
#include "decoded_sound.h"
#include "temp_dir.h"
#include "temporary_kinds.h"
#include "test_signal.h"

namespace orvtts {
namespace {

struct SoundFile {
  SF_INFO info{};
  std::vector<int16_t> frames;  // interleaved
  bool opened = false;
};

// Reads a sound file back; hint describes a headerless one.
SoundFile ReadSoundFile(const std::string& path, SF_INFO hint = {}) {
  SoundFile file;
  // libsndfile takes rate, channels and format from here only for a headerless file; for the
  // others the format has to be 0, which the default argument gives.
  file.info = hint;
  SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &file.info);
  if (sound == nullptr) return file;
  file.opened = true;
  // Read to the end: an empty FLAC stream states no length.
  std::vector<int16_t> block(4096 * static_cast<size_t>(file.info.channels));
  // sf_readf_short counts frames, not samples, so a stereo block that returns 4096 adds 8192
  // values.
  sf_count_t got;
  while ((got = sf_readf_short(sound, block.data(), 4096)) > 0) {
    file.frames.insert(file.frames.end(), block.begin(), block.begin() + got * file.info.channels);
  }
  // Replaces the length the header gave with the number of frames really read, so tests that look
  // at info.frames check the sound itself.
  file.info.frames = static_cast<sf_count_t>(file.frames.size()) / file.info.channels;
  sf_close(sound);
  return file;
}

// Writes samples taken at sourceRate into path in one go and finishes it.
Status WriteFile(const std::string& path, const AudioFormat& format, const std::vector<int16_t>& samples,
                 int sourceRate, OnExisting onExisting = OnExisting::Refuse) {
  // The first step to fail decides the status and the later ones are skipped. The output is
  // destroyed on return, so after a failure it goes unfinished.
  std::unique_ptr<AudioOutput> output;
  Status status = OpenFileOutput(path, format, onExisting, &output);
  if (status.ok()) status = output->Write(samples.data(), samples.size(), sourceRate);
  if (status.ok()) status = output->Finish();
  return status;
}

// The names in directory, sorted.
std::vector<std::string> NamesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives the entries in no particular order, and callers compare the whole
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// The mean square, not the sum, so signals of different lengths compare: {3, 4} gives (9 + 16) / 2
// = 12.5. An empty signal gives 0 instead of dividing by zero.
double Energy(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : sum / static_cast<double>(samples.size());
}

// rate and channels are what the file should have; sourceRate is that of the mono samples written
// to it. Where the two rates differ, the output has to resample.
struct ContainerCase {
  const char* name;
  Coding coding;
  int rate;
  int channels;
  int sourceRate;
  int major;
  int subtype;
};

TEST(FileOutput, WritesTheContainerCodingRateAndChannelsAsked) {
  const ContainerCase cases[] = {
      {"a.wav", Coding::Linear16, 16000, 1, 22050, SF_FORMAT_WAV, SF_FORMAT_PCM_16},
      {"b.WAV", Coding::ALaw, 8000, 1, 16000, SF_FORMAT_WAV, SF_FORMAT_ALAW},
      {"c.au", Coding::MuLaw, 8000, 2, 22050, SF_FORMAT_AU, SF_FORMAT_ULAW},
      {"d.raw", Coding::Linear16, 48000, 2, 16000, SF_FORMAT_RAW, SF_FORMAT_PCM_16},
      {"e.pcm", Coding::MuLaw, 8000, 1, 8000, SF_FORMAT_RAW, SF_FORMAT_ULAW},
      {"f.aiff", Coding::ALaw, 11025, 1, 44100, SF_FORMAT_AIFF, SF_FORMAT_ALAW},
      {"g.flac", Coding::Linear16, 32000, 1, 22050, SF_FORMAT_FLAC, SF_FORMAT_PCM_16},
      {"h.caf", Coding::MuLaw, 44100, 2, 16000, SF_FORMAT_CAF, SF_FORMAT_ULAW},
      {"i.w64", Coding::Linear16, 8000, 1, 16000, SF_FORMAT_W64, SF_FORMAT_PCM_16},
  };
  TempDir tmp;
  const size_t count = 9000;
  for (const ContainerCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> samples = Sine(c.sourceRate, count);
    ASSERT_TRUE(WriteFile(tmp.File(c.name), Format(c.rate, c.coding, c.channels), samples, c.sourceRate).ok());
    SF_INFO hint{};
    // Without a header to read, libsndfile has to be told all of this. For such a file the checks
    // of rate, channels and format below only repeat the hint; its length and energy are the real
    // test.
    if (c.major == SF_FORMAT_RAW) hint = {0, c.rate, c.channels, SF_FORMAT_RAW | c.subtype, 0, 0};
    SoundFile file = ReadSoundFile(tmp.File(c.name), hint);
    ASSERT_TRUE(file.opened);
    EXPECT_EQ(file.info.format & SF_FORMAT_TYPEMASK, c.major);
    EXPECT_EQ(file.info.format & SF_FORMAT_SUBMASK, c.subtype);
    EXPECT_EQ(file.info.samplerate, c.rate);
    EXPECT_EQ(file.info.channels, c.channels);
    // The duration has to stay the same: 9000 samples at 22050 Hz become 9000 * 16000 / 22050 =
    // 6530.6 frames at 16000 Hz, so 6530 and 6531 both pass.
    EXPECT_NEAR(static_cast<double>(file.info.frames), static_cast<double>(count) * c.rate / c.sourceRate, 1.0);
    // The sine's power (16000^2 / 2) survives resampling and coding.
    EXPECT_NEAR(Energy(file.frames), 16000.0 * 16000.0 / 2, 16000.0 * 16000.0 / 2 * 0.05);
    // The mono source is copied to both channels, so each pair must match exactly, even after a
    // lossy coding.
    if (c.channels == 2) {
      for (size_t i = 0; i + 1 < file.frames.size(); i += 2) ASSERT_EQ(file.frames[i], file.frames[i + 1]);
    }
  }
  EXPECT_EQ(tmp.List().size(), std::size(cases));  // no temporary file left
}

// The platforms' formats, as an independent decoder reads them: its codec,
// rate and channels, the sound's length to within one codec frame, and the
// sine's level (a stereo MP3 coded wrongly comes out 5.5 dB too loud).
struct PlatformCase {
  const char* name;
  int rate;
  int channels;
  Coding coding;
  const char* rawFormat;  // ffmpeg's name for a headerless file
  const char* codec;
  // Differs from rate for Opus alone, which the decoder gives at 48000 Hz whatever the file was
  // made from.
  int decodedRate;
  int frameSamples;  // one codec frame, at the decoder's rate
};

TEST(FileOutput, WritesThePlatformFormatsThatAnIndependentDecoderReads) {
  const PlatformCase cases[] = {
      {"a.ulaw", 8000, 1, Coding::MuLaw, "mulaw", "pcm_mulaw", 8000, 1},
      {"a.pcma", 8000, 1, Coding::ALaw, "alaw", "pcm_alaw", 8000, 1},
      {"a.sln", 8000, 1, Coding::Linear16, "s16le", "pcm_s16le", 8000, 1},
      {"a.sln44", 44100, 1, Coding::Linear16, "s16le", "pcm_s16le", 44100, 1},
      {"a.gsm", 8000, 1, Coding::Linear16, "gsm", "gsm", 8000, 160},
      {"a.wav49", 8000, 1, Coding::Linear16, "", "gsm_ms", 8000, 320},
      {"a.g722", 16000, 1, Coding::Linear16, "g722", "adpcm_g722", 16000, 2},
      {"a.mp3", 8000, 1, Coding::Linear16, "", "mp3", 8000, 576},
      {"b.mp3", 22050, 2, Coding::Linear16, "", "mp3", 22050, 576},
      {"c.mp3", 44100, 2, Coding::Linear16, "", "mp3", 44100, 1152},
      {"a.opus", 8000, 1, Coding::Linear16, "", "opus", 48000, 960},
      {"b.opus", 48000, 2, Coding::Linear16, "", "opus", 48000, 960},
      {"a.ogg", 11025, 1, Coding::Linear16, "", "vorbis", 11025, 256},
      {"b.oga", 48000, 2, Coding::Linear16, "", "vorbis", 48000, 256},
  };
  TempDir tmp;
  for (const PlatformCase& c : cases) {
    SCOPED_TRACE(c.name);
    // 0.7 seconds, rounded down to whole samples: 11025 * 7 / 10 gives 7717. That is no whole
    // number of codec frames in most rows, so the padding of the last frame is tested too.
    const size_t count = static_cast<size_t>(c.rate) * 7 / 10;
    ASSERT_TRUE(WriteFile(tmp.File(c.name), Format(c.rate, c.coding, c.channels), Sine(c.rate, count), c.rate).ok());
    DecodedSound sound = Decode(tmp.File(c.name), c.rawFormat, c.rate);
    ASSERT_TRUE(sound.decoded);
    EXPECT_EQ(sound.codec, c.codec);
    EXPECT_EQ(sound.sampleRate, c.decodedRate);
    EXPECT_EQ(sound.channels, c.channels);
    // One codec frame of leeway, in seconds: 576 / 8000 = 0.072 for the 8 kHz MP3, 960 / 48000 =
    // 0.02 for Opus, and a single sample for the plain codings.
    EXPECT_NEAR(sound.seconds(), 0.7, static_cast<double>(c.frameSamples) / c.decodedRate);
    // A sine of peak 16000 has an RMS of about 11314, and 10% allows some 1131 either way. A sound
    // 5.5 dB too loud would come out near 21300.
    EXPECT_NEAR(sound.rms(), 16000 / std::sqrt(2.0), 16000 / std::sqrt(2.0) * 0.1);
    if (std::string(c.codec) == "opus") {
      // Opus decodes at 48 kHz; the stream's header keeps the file's own rate.
      const std::string bytes = tmp.Read(c.name);
      const size_t head = bytes.find("OpusHead");
      ASSERT_NE(head, std::string::npos);
      // The rate takes bytes 12 to 15 counted from the start of "OpusHead", so 16 bytes have to be
      // there before the loop reads them.
      ASSERT_GE(bytes.size(), head + 16);
      uint32_t inputRate = 0;  // little endian
      // Goes from the highest byte down. 8000 is stored as 40 1F 00 00, so the value grows from 0
      // to 0x1F and then to 0x1F40. The cast keeps bytes above 0x7F from being extended with their
      // sign.
      for (int i = 3; i >= 0; --i) inputRate = inputRate << 8 | static_cast<unsigned char>(bytes[head + 12 + i]);
      EXPECT_EQ(inputRate, static_cast<uint32_t>(c.rate));
    }
  }
}

TEST(FileOutput, GivesAValidEmptyFileForNoSound) {
  TempDir tmp;
  for (const char* name : {"empty.wav", "empty.flac", "empty.au", "empty.caf"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<AudioOutput> output;
    ASSERT_TRUE(OpenFileOutput(tmp.File(name), Format(16000), OnExisting::Refuse, &output).ok());
    // A null pointer is accepted with a count of 0. The source rate differs from the file's, so a
    // conversion that gets no input must not add frames either.
    ASSERT_TRUE(output->Write(nullptr, 0, 22050).ok());
    ASSERT_TRUE(output->Finish().ok());
    SoundFile file = ReadSoundFile(tmp.File(name));
    EXPECT_TRUE(file.opened);
    EXPECT_EQ(file.info.samplerate, 16000);
    EXPECT_EQ(file.info.frames, 0);
  }
}

// These codecs may pad even an empty stream, so the length is held to one codec frame here instead
// of exactly zero.
TEST(FileOutput, GivesAnEmptyStreamThatTheDecoderReadsForNoSound) {
  TempDir tmp;
  for (const char* name : {"empty.mp3", "empty.opus", "empty.ogg", "empty.wav49"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteFile(tmp.File(name), Format(8000), {}, 22050).ok());
    DecodedSound sound = Decode(tmp.File(name));
    EXPECT_TRUE(sound.decoded);
    EXPECT_NEAR(sound.seconds(), 0, 576.0 / 8000);  // one codec frame at most: MP3's at 8 kHz
  }
}

// At equal rates the samples have to come through bit for bit. A resampler run at a ratio of one,
// or any dither or gain, would show here.
TEST(FileOutput, KeepsSamplesUnchangedWhenTheRateIsTheDestinations) {
  TempDir tmp;
  std::vector<int16_t> samples = Sine(16000, 5000);
  ASSERT_TRUE(WriteFile(tmp.File("mono.wav"), Format(16000), samples, 16000).ok());
  ASSERT_TRUE(WriteFile(tmp.File("stereo.wav"), Format(16000, Coding::Linear16, 2), samples, 16000).ok());

  EXPECT_EQ(ReadSoundFile(tmp.File("mono.wav")).frames, samples);
  // Stereo holds each mono sample twice in a row: 5, 7 becomes 5, 5, 7, 7.
  std::vector<int16_t> doubled;
  for (int16_t s : samples) doubled.insert(doubled.end(), {s, s});
  EXPECT_EQ(ReadSoundFile(tmp.File("stereo.wav")).frames, doubled);
}

// The encoders that hold samples back (a G.722 pair, an Ogg stream's first
// second, whose serial number they give) as much as the plain ones.
TEST(FileOutput, SameSamplesGiveSameBytesHoweverTheyAreCut) {
  struct Case {
    const char* extension;
    AudioFormat format;
  };
  const Case cases[] = {
      {"wav", Format(8000, Coding::MuLaw)},          {"g722", Format(16000)},
      {"mp3", Format(16000, Coding::Linear16, 2)}, {"opus", Format(8000)},
      {"ogg", Format(22050, Coding::Linear16, 2)},
  };
  // Past the first second at every rate, with a piece that crosses it.
  std::vector<int16_t> samples = Sine(22050, 50000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    TempDir tmp;
    const std::string dotted = std::string(".") + c.extension;
    ASSERT_TRUE(WriteFile(tmp.File("whole" + dotted), c.format, samples, 22050).ok());
    {
      // Abandoned halfway: its resampler goes back to the pool with a signal in it.
      std::unique_ptr<AudioOutput> abandoned;
      ASSERT_TRUE(OpenFileOutput(tmp.File("abandoned" + dotted), c.format, OnExisting::Refuse, &abandoned).ok());
      // Stops after 25000 of the 50000 samples and leaves the block without Finish. The file
      // written next must not carry any trace of this signal.
      ASSERT_TRUE(abandoned->Write(samples.data(), samples.size() / 2, 22050).ok());
    }
    ASSERT_TRUE(WriteFile(tmp.File("again" + dotted), c.format, samples, 22050).ok());
    std::unique_ptr<AudioOutput> pieces;
    ASSERT_TRUE(OpenFileOutput(tmp.File("pieces" + dotted), c.format, OnExisting::Refuse, &pieces).ok());
    // Pieces of 1, 4, 13, 40 and so on. The tenth has 29524 samples and runs from 14757 to 44281,
    // across the first second at 22050; the last is cut to the 5719 that remain. done has to grow
    // before piece changes, which the comma operator ensures.
    for (size_t done = 0, piece = 1; done < samples.size(); done += piece, piece = piece * 3 + 1) {
      ASSERT_TRUE(pieces->Write(samples.data() + done, std::min(piece, samples.size() - done), 22050).ok());
    }
    ASSERT_TRUE(pieces->Finish().ok());

    std::string whole = tmp.Read("whole" + dotted);
    // Compared inside EXPECT_TRUE, so a mismatch prints this message and not two binary files.
    EXPECT_TRUE(tmp.Read("again" + dotted) == whole) << "written again, the file differs";
    EXPECT_TRUE(tmp.Read("pieces" + dotted) == whole) << "written in pieces, the file differs";
    EXPECT_FALSE(tmp.Exists("abandoned" + dotted));
  }
}

// A telephony server reads these by their framing alone: GSM 06.10 in
// 33-byte frames of 160 samples, or in WAV as 65-byte pairs of frames behind
// the header it expects; G.722 one byte for two samples, an odd last one
// completed.
TEST(FileOutput, FramesTheTelephonyFormsAsTheirServersRead) {
  TempDir tmp;
  ASSERT_TRUE(WriteFile(tmp.File("a.gsm"), Format(8000), Sine(8000, 1601), 8000).ok());
  // 1601 samples fill ten frames of 160 and leave one over, which takes an eleventh frame: 363
  // bytes.
  EXPECT_EQ(tmp.Read("a.gsm").size(), 11u * 33);
  ASSERT_TRUE(WriteFile(tmp.File("a.g722"), Format(16000), Sine(16000, 1601), 16000).ok());
  // 800 pairs and a single sample, which still takes a byte of its own.
  EXPECT_EQ(tmp.Read("a.g722").size(), 801u);

  ASSERT_TRUE(WriteFile(tmp.File("a.wav49"), Format(8000), Sine(8000, 1601), 8000).ok());
  const std::string wav = tmp.Read("a.wav49");
  // Reads 16 bits, low byte first: 86 01 gives 0x186 = 390. For the 32-bit sizes at 16 and 56 it
  // reads only the lower half, which is enough for the small values expected there.
  auto word = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(wav[at])) |
                                      static_cast<unsigned>(static_cast<unsigned char>(wav[at + 1])) << 8; };
  // The header ends at 60: twelve bytes of RIFF, the format's 8 + 20 up to 40, "fact" with 8 + 4
  // up to 52, then the 8 bytes that open "data".
  ASSERT_GE(wav.size(), 60u);
  EXPECT_EQ(wav.substr(12, 4), "fmt ");
  EXPECT_EQ(word(16), 20u);     // the format's size
  EXPECT_EQ(word(20), 0x31u);   // GSM 06.10
  EXPECT_EQ(word(22), 1u);      // mono
  EXPECT_EQ(word(24), 8000u);
  EXPECT_EQ(word(32), 65u);     // a block: two frames
  EXPECT_EQ(word(38), 320u);    // samples a block
  EXPECT_EQ(wav.substr(40, 4), "fact");
  EXPECT_EQ(wav.substr(52, 4), "data");
  // 1601 / 320 is just over five, so six blocks are needed: 390 bytes.
  EXPECT_EQ(word(56), 6u * 65);  // 1601 samples in whole blocks
}

TEST(FileOutput, FollowsAChangeOfSourceRate) {
  TempDir tmp;
  std::unique_ptr<AudioOutput> output;
  ASSERT_TRUE(OpenFileOutput(tmp.File("mixed.wav"), Format(16000), OnExisting::Refuse, &output).ok());
  std::vector<int16_t> native = Sine(16000, 8000);
  std::vector<int16_t> other = Sine(22050, 11025);
  ASSERT_TRUE(output->Write(native.data(), native.size(), 16000).ok());
  ASSERT_TRUE(output->Write(other.data(), other.size(), 22050).ok());
  ASSERT_TRUE(output->Write(native.data(), native.size(), 16000).ok());
  ASSERT_TRUE(output->Finish().ok());
  SoundFile file = ReadSoundFile(tmp.File("mixed.wav"));
  // Each part lasts half a second and so gives 8000 frames: 11025 samples at 22050 Hz become 8000
  // at 16000 Hz. The leeway of 2 covers rounding where the rate changes.
  EXPECT_NEAR(static_cast<double>(file.info.frames), 24000, 2);
  // The first part went through unchanged.
  EXPECT_TRUE(std::equal(native.begin(), native.end(), file.frames.begin()));
}

// A write of a test signal: sourceRate samples, resampled ahead to aheadRate
// unless that is 0, and whether the output is to take that resampling over.
struct SignalWrite {
  int sourceRate;
  size_t count;
  // 0 stands for a plain Write. Any other value sends the samples through ResampleAhead first,
  // even when it is not the rate the output needs.
  int aheadRate;
  bool takenOver;
  bool endedAhead = false;  // the resampling ahead was drained too
};

// The output goes on with a resampling ahead only where its own would start
// afresh at the same rates; either way the file is the one plain writes give,
// a resampling drained ahead included, whether the signal ends there or goes
// on after all.
TEST(FileOutput, TakesOverAResamplingAheadOnlyWhereItsOwnWouldStartAfresh) {
  struct Case {
    const char* name;
    AudioFormat format;
    std::vector<SignalWrite> writes;
  };
  // Take the first case: the output has no resampler yet, so it takes over the first write's; by
  // the third its own is in use at the same rates, so the one prepared ahead is left alone. Sound
  // at the file's own rate starts no resampler, so the write after it can still be taken over. A
  // resampler in force for 22050 Hz, a result at 8000 Hz for a 16000 Hz file, or samples that need
  // no resampling all rule it out.
  const Case cases[] = {
      {"fresh, then its own resampler in use", Format(8000, Coding::MuLaw),
       {{16000, 7001, 8000, true}, {16000, 3000, 0, false}, {16000, 5003, 8000, false}}},
      {"stereo", Format(8000, Coding::Linear16, 2), {{16000, 7001, 8000, true}, {16000, 3000, 0, false}}},
      {"after sound at its own rate", Format(8000, Coding::ALaw),
       {{8000, 2000, 0, false}, {16000, 7001, 8000, true}, {16000, 3000, 0, false}}},
      {"another source rate in force", Format(8000, Coding::MuLaw),
       {{22050, 4000, 0, false}, {16000, 7001, 8000, false}}},
      {"resampled ahead to another rate", Format(16000), {{22050, 7001, 8000, false}, {22050, 3000, 0, false}}},
      {"at its own rate", Format(16000), {{16000, 7001, 8000, false}}},
      {"ended ahead", Format(32000), {{16000, 7001, 32000, true, true}}},
      {"ended ahead, then more", Format(8000, Coding::MuLaw),
       {{16000, 7001, 8000, true, true}, {16000, 3000, 0, false}, {16000, 5003, 8000, false, true}}},
      {"ended ahead, then another source rate", Format(8000), {{16000, 7001, 8000, true, true}, {22050, 4000, 0, false}}},
      {"ended ahead, stereo", Format(8000, Coding::Linear16, 2),
       {{16000, 7001, 8000, true, true}, {16000, 3000, 0, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    std::unique_ptr<AudioOutput> plain;
    std::unique_ptr<AudioOutput> ahead;
    ASSERT_TRUE(OpenFileOutput(tmp.File("plain.wav"), c.format, OnExisting::Refuse, &plain).ok());
    ASSERT_TRUE(OpenFileOutput(tmp.File("ahead.wav"), c.format, OnExisting::Refuse, &ahead).ok());
    for (const SignalWrite& write : c.writes) {
      const std::vector<int16_t> samples = Sine(write.sourceRate, write.count);
      // The reference output gets each signal by a plain Write, whatever the row says about
      // resampling ahead.
      ASSERT_TRUE(plain->Write(samples.data(), samples.size(), write.sourceRate).ok());
      if (write.aheadRate == 0) {
        ASSERT_TRUE(ahead->Write(samples.data(), samples.size(), write.sourceRate).ok());
        continue;
      }
      ResampledStart start = ResampleAhead(samples, write.sourceRate, write.aheadRate, write.endedAhead);
      ASSERT_NE(start.resampler, nullptr);
      ASSERT_EQ(start.ended, write.endedAhead);
      // The original samples go along with the resampled start, because the file has to come out
      // the same where the output turns that start down.
      ASSERT_TRUE(ahead->WriteResampledAhead(samples.data(), samples.size(), write.sourceRate, &start).ok());
      // A resampler that was taken over has left start; one that was declined is still there. This
      // tells the two paths apart, which the file's bytes cannot, as they must be equal either
      // way.
      EXPECT_EQ(start.resampler == nullptr, write.takenOver);
    }
    ASSERT_TRUE(plain->Finish().ok());
    ASSERT_TRUE(ahead->Finish().ok());
    EXPECT_TRUE(tmp.Read("ahead.wav") == tmp.Read("plain.wav")) << "the files differ";
  }
}

TEST(FileOutput, AppearsCompleteOnlyAtFinishWithTheModeFopenGives) {
  for (const TemporaryKind& kind : kTemporaryKinds) {
    SCOPED_TRACE(kind.label);
    // Set up before the output is opened, so the whole life of that output runs with the kind of
    // temporary file under test.
    NamedTemporaryFiles named(kind.named);
    TempDir tmp;
    tmp.Write("msg.wav", "an older file");
    std::unique_ptr<AudioOutput> output;
    ASSERT_TRUE(OpenFileOutput(tmp.File("msg.wav"), Format(16000), OnExisting::Replace, &output).ok());
    std::vector<int16_t> samples = Sine(16000, 100000);
    ASSERT_TRUE(output->Write(samples.data(), samples.size(), 16000).ok());
    EXPECT_EQ(tmp.Read("msg.wav"), "an older file");
    std::vector<std::string> listed = tmp.List();
    if (kind.named) {
      ASSERT_EQ(listed.size(), 2u);
      // rfind with position 0 only looks at the start of the name, so this asks whether it begins
      // with ".msg.wav.".
      EXPECT_EQ(listed[0].rfind(".msg.wav.", 0), 0u);  // the hidden temporary file
    } else {
      EXPECT_EQ(listed, std::vector<std::string>{"msg.wav"});  // nothing named until complete
    }

    ASSERT_TRUE(output->Finish().ok());
    EXPECT_EQ(tmp.List(), std::vector<std::string>{"msg.wav"});
    EXPECT_EQ(ReadSoundFile(tmp.File("msg.wav")).frames, samples);
    // The mask can only be read by setting another, so it is put back at once.
    mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info;
    ASSERT_EQ(::stat(tmp.File("msg.wav").c_str(), &info), 0);
    // What fopen asks for less the mask: with 022 this is 0644. The older file was written in this
    // process without a mode of its own being set.
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);

    // Once finished, an output refuses more samples as a wrong call, and the file already in place
    // must stay as it is.
    Status late = output->Write(samples.data(), 10, 16000);
    EXPECT_EQ(late.code(), ErrorCode::Argument);
    EXPECT_EQ(ReadSoundFile(tmp.File("msg.wav")).frames, samples);
  }
}

TEST(FileOutput, RefusesToTakeANameThatAppearedMeanwhile) {
  for (const TemporaryKind& kind : kTemporaryKinds) {
    SCOPED_TRACE(kind.label);
    NamedTemporaryFiles named(kind.named);
    TempDir tmp;
    std::unique_ptr<AudioOutput> output;
    ASSERT_TRUE(OpenFileOutput(tmp.File("msg.wav"), Format(16000), OnExisting::Refuse, &output).ok());
    std::vector<int16_t> samples = Sine(16000, 20000);
    ASSERT_TRUE(output->Write(samples.data(), samples.size(), 16000).ok());
    // The name was free when the output was opened and is taken only now, so Finish itself has to
    // notice.
    tmp.Write("msg.wav", "another run's file");

    Status finished = output->Finish();
    EXPECT_EQ(finished.code(), ErrorCode::NameTaken);
    EXPECT_EQ(finished.message(), "sound file \"" + tmp.File("msg.wav") + "\" appeared meanwhile, not overwritten\n");
    // A second call gives the same verdict and does not try the name again.
    EXPECT_EQ(output->Finish().code(), ErrorCode::NameTaken);
    output.reset();
    EXPECT_EQ(tmp.List(), std::vector<std::string>{"msg.wav"});
    EXPECT_EQ(tmp.Read("msg.wav"), "another run's file");
  }
}

// Each output is destroyed at the end of its pass without Finish: one that got no samples, and one
// that got enough to have written some out.
TEST(FileOutput, LeavesNothingWhenDestroyedUnfinished) {
  TempDir tmp;
  std::vector<int16_t> samples = Sine(22050, 50000);
  for (const char* name : {"never.wav", "written.raw"}) {
    std::unique_ptr<AudioOutput> output;
    ASSERT_TRUE(OpenFileOutput(tmp.File(name), Format(8000, Coding::ALaw), OnExisting::Refuse, &output).ok());
    if (std::string(name) == "written.raw") {
      ASSERT_TRUE(output->Write(samples.data(), samples.size(), 22050).ok());
    }
  }
  EXPECT_TRUE(tmp.List().empty());
}

struct DestinationCase {
  std::string path;
  ErrorCode code;
  std::string message;
};

TEST(FileDestination, RefusesWhatCannotBecomeTheFileAndCreatesNothing) {
  TempDir tmp;
  tmp.Write("plain", "not a directory");
  // With the ".wav" added below, the name has NAME_MAX + 1 characters, one too many: 252 + 4 = 256
  // where the limit is 255.
  const std::string longName(NAME_MAX + 1 - 4, 'n');
  std::string longPath = tmp.path();
  while (longPath.size() < PATH_MAX) longPath += "/d";
  // Each component is short, so only the length of the path as a whole can be the reason for
  // refusing it.
  longPath += ".wav";
  const DestinationCase cases[] = {
      {tmp.File("missing/a.wav"), ErrorCode::NoDirectory,
       "directory \"" + tmp.File("missing") + "\" does not exist\n"},
      {tmp.File("plain/a.wav"), ErrorCode::NoDirectory, "\"" + tmp.File("plain") + "\" is not a directory\n"},
      {tmp.File(longName + ".wav"), ErrorCode::NameTooLong,
       "file name too long: \"" + tmp.File(longName + ".wav") + "\"\n"},
      {longPath, ErrorCode::NameTooLong, "file name too long: \"" + longPath + "\"\n"},
      {tmp.File("a.wma"), ErrorCode::Unavailable, "\"wma\" files are not available on this platform\n"},
      {tmp.File("a"), ErrorCode::Extension, "no sound file extension in \"" + tmp.File("a") + "\"\n"},
      {"", ErrorCode::Argument, "no sound file name given\n"},
  };
  // CheckFileDestination and OpenFileOutput must agree on code and message, so that a check made
  // ahead predicts what opening will say.
  for (const DestinationCase& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 200));
    Status checked = CheckFileDestination(c.path, Format(16000));
    EXPECT_EQ(checked.code(), c.code);
    EXPECT_EQ(checked.message(), c.message);
    std::unique_ptr<AudioOutput> output;
    Status opened = OpenFileOutput(c.path, Format(16000), OnExisting::Refuse, &output);
    EXPECT_EQ(opened.code(), c.code);
    EXPECT_EQ(opened.message(), c.message);
    EXPECT_EQ(output, nullptr);
  }
  EXPECT_EQ(tmp.List(), (std::vector<std::string>{"plain"}));
}

TEST(FileDestination, TakesTheLongestNameTheSystemAllows) {
  TempDir tmp;
  // Exactly NAME_MAX characters, 251 + 4 = 255 where that is the limit. Writing has to succeed
  // too, so a temporary name cannot simply be the final name with something added.
  const std::string name = std::string(NAME_MAX - 4, 'n') + ".wav";
  ASSERT_TRUE(CheckFileDestination(tmp.File(name), Format(16000)).ok());
  ASSERT_TRUE(WriteFile(tmp.File(name), Format(16000), Sine(16000, 100), 16000).ok());
  EXPECT_EQ(tmp.List(), std::vector<std::string>{name});
}

// Runs probe where permission bits count: in a child without root's
// privileges when this process has them. Returns the code and message, or
// nothing when no unprivileged user can be taken on.
std::optional<std::pair<ErrorCode, std::string>> Unprivileged(const std::function<Status()>& probe) {
  // Root passes over permission bits, so a refusal for lack of permission can only be provoked as
  // another user. Any other user runs the probe right here.
  if (::geteuid() != 0) {
    Status status = probe();
    return std::make_pair(status.code(), status.message());
  }
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return std::nullopt;
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    const gid_t nobody = 65534;
    // The groups go first: once setuid has given up root, the process may no longer change them.
    // Exit code 2 tells the parent that the probe did not run.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
    Status status = probe();
    // The code comes first, up to the first space; everything after it is the message, whose own
    // spaces do no harm.
    std::string report = std::to_string(status.value()) + " " + status.message();
    ssize_t written = ::write(pipeEnds[1], report.data(), report.size());
    ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 3);
  }
  ::close(pipeEnds[1]);
  // The parent has closed its writing end by now, or its reads would not come to an end when the
  // child exits. It reads before it waits, since a child blocked on a full pipe would not exit.
  std::string report;
  char buffer[512];
  ssize_t got;
  while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<size_t>(got));
  ::close(pipeEnds[0]);
  int wait = 0;
  ::waitpid(child, &wait, 0);
  // A child that could not change user, could not send its report or was killed counts as no
  // result, which callers turn into a skip.
  if (!WIFEXITED(wait) || WEXITSTATUS(wait) != 0) return std::nullopt;
  size_t space = report.find(' ');
  return std::make_pair(static_cast<ErrorCode>(std::atoi(report.substr(0, space).c_str())),
                        report.substr(space + 1));
}

TEST(FileDestination, RefusesADirectoryWithoutWritePermission) {
  TempDir tmp;
  ASSERT_EQ(::chmod(tmp.path().c_str(), 0755), 0);  // reachable by the unprivileged child
  const std::string locked = tmp.File("locked");
  // Mode 0555 lets the directory be entered and listed but not written, and holds for its owner as
  // well when the tests run without root.
  ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
  const std::string expected = "cannot write in directory \"" + locked + "\": Permission denied\n";

  auto checked = Unprivileged([&] { return CheckFileDestination(locked + "/a.wav", Format(16000)); });
  if (!checked) {
    GTEST_SKIP() << "no unprivileged user to run as";
  }
  EXPECT_EQ(checked->first, ErrorCode::NotWritable);
  EXPECT_EQ(checked->second, expected);
  auto opened = Unprivileged([&] {
    std::unique_ptr<AudioOutput> output;
    return OpenFileOutput(locked + "/a.wav", Format(16000), OnExisting::Refuse, &output);
  });
  // Required and not skipped: the probe above has just shown that an unprivileged user can be had.
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->first, ErrorCode::NotWritable);
  EXPECT_EQ(opened->second, expected);
  EXPECT_EQ(tmp.List(), std::vector<std::string>{"locked"});
}

// The directory of a destination is held from one file to the next, yet each
// file goes where its path leads when it is opened: a renamed or re-pointed
// directory takes no more files, and one that became unwritable is refused.
TEST(FileDestination, EachFileGoesWhereItsPathLeadsWhenOpened) {
  std::vector<int16_t> samples = Sine(16000, 1000);
  for (bool repointed : {false, true}) {
    SCOPED_TRACE(repointed ? "re-pointed" : "renamed");
    TempDir tmp;
    ASSERT_EQ(::mkdir(tmp.File("first").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(tmp.File("elsewhere").c_str(), 0755), 0);
    if (repointed) {
      // The link's target is relative and so resolves inside the temporary directory, next to the
      // link.
      ASSERT_EQ(::symlink("first", tmp.File("out").c_str()), 0);
    }
    const std::string directory = repointed ? tmp.File("out") : tmp.File("first");
    ASSERT_TRUE(CheckFileDestination(directory + "/a.wav", Format(16000)).ok());
    // Leaves the output holding this directory, so the second file shows whether the path is
    // followed afresh.
    ASSERT_TRUE(WriteFile(directory + "/a.wav", Format(16000), samples, 16000).ok());
    if (repointed) {
      ASSERT_EQ(::unlink(tmp.File("out").c_str()), 0);
      ASSERT_EQ(::symlink("elsewhere", tmp.File("out").c_str()), 0);
    } else {
      // Two renames give the old path to another directory, so a directory still held from the
      // first file would now be the wrong one, though the path looks the same.
      ASSERT_EQ(::rename(tmp.File("first").c_str(), tmp.File("moved").c_str()), 0);
      ASSERT_EQ(::rename(tmp.File("elsewhere").c_str(), tmp.File("first").c_str()), 0);
    }
    ASSERT_TRUE(CheckFileDestination(directory + "/b.wav", Format(16000)).ok());
    ASSERT_TRUE(WriteFile(directory + "/b.wav", Format(16000), samples, 16000).ok());
    const std::string kept = repointed ? "first" : "moved";
    const std::string later = repointed ? "elsewhere" : "first";
    EXPECT_EQ(NamesIn(tmp.File(kept)), std::vector<std::string>{"a.wav"});
    EXPECT_EQ(NamesIn(tmp.File(later)), std::vector<std::string>{"b.wav"});
  }

  TempDir tmp;
  ASSERT_EQ(::chmod(tmp.path().c_str(), 0777), 0);  // writable by the unprivileged child
  const std::string locked = tmp.File("locked");
  const std::string expected = "cannot write in directory \"" + locked + "\": Permission denied\n";
  for (bool checking : {true, false}) {
    SCOPED_TRACE(checking ? "checked" : "opened");
    // The staging happens inside the probe, so the directory belongs to the user that is then
    // refused. Its first file is written while that still works, and only then does the mode drop
    // to 0555.
    auto refused = Unprivileged([&] {
      if (::mkdir(locked.c_str(), 0755) != 0) return Status::Fail(ErrorCode::Write, "cannot stage the directory");
      Status status = WriteFile(locked + "/a.wav", Format(16000), samples, 16000);
      if (status.ok() && ::chmod(locked.c_str(), 0555) != 0) status = Status::Fail(ErrorCode::Write, "chmod failed");
      std::unique_ptr<AudioOutput> output;
      if (status.ok()) {
        // In both passes the directory is the one the first file used, so the refusal must come
        // from a fresh look at its mode.
        status = checking ? CheckFileDestination(locked + "/b.wav", Format(16000))
                          : OpenFileOutput(locked + "/b.wav", Format(16000), OnExisting::Refuse, &output);
      }
      ::chmod(locked.c_str(), 0755);
      // Removing a.wav needs write permission in the directory, hence the mode is restored first.
      // The name is then free for the mkdir of the second pass.
      std::filesystem::remove_all(locked);
      return status;
    });
    if (!refused) GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_EQ(refused->first, ErrorCode::NotWritable);
    EXPECT_EQ(refused->second, expected);
  }
}

// What is at a name is replaced where it can be: a file fopen could write, a
// symbolic link itself (dangling or not: its target is never created), a
// FIFO (never opened); a directory is refused by name, and stays.
TEST(FileOutput, ReplacesWhatItCanAndRefusesADirectoryByName) {
  TempDir tmp;
  ASSERT_EQ(::symlink(tmp.File("target.wav").c_str(), tmp.File("dangling.wav").c_str()), 0);
  ASSERT_EQ(::mkfifo(tmp.File("fifo.wav").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(tmp.File("directory.wav").c_str(), 0755), 0);
  std::vector<int16_t> samples = Sine(16000, 1000);
  // Opening the FIFO for writing would wait for a reader that does not exist, so an output that
  // opened what it replaces would hang here.
  for (const char* name : {"dangling.wav", "fifo.wav"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(WriteFile(tmp.File(name), Format(16000), samples, 16000, OnExisting::Replace).ok());
    struct stat info;
    // lstat looks at the name itself, so a symbolic link still in place would be seen as a link
    // and fail the check for a regular file.
    ASSERT_EQ(::lstat(tmp.File(name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
  }
  EXPECT_FALSE(tmp.Exists("target.wav"));
  std::unique_ptr<AudioOutput> output;
  Status refused = OpenFileOutput(tmp.File("directory.wav"), Format(16000), OnExisting::Replace, &output);
  EXPECT_EQ(refused.code(), ErrorCode::NotReplaceable);
  EXPECT_EQ(refused.message(), "cannot replace \"" + tmp.File("directory.wav") + "\": Is a directory\n");
  EXPECT_EQ(tmp.List(), (std::vector<std::string>{"dangling.wav", "directory.wav", "fifo.wav"}));
}

// A replaced file's permission bits stay, and its group where the caller may
// give it; a new file gets what fopen would give it.
TEST(FileOutput, ReplacingKeepsTheModeAndGroup) {
  TempDir tmp;
  std::vector<int16_t> samples = Sine(16000, 1000);
  const std::string path = tmp.File("kept.wav");
  ASSERT_TRUE(WriteFile(path, Format(16000), samples, 16000).ok());
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // Root may give a file any group, so a number unlike its own proves that the group was kept.
  // Another user gives its own group, which it is sure to be allowed.
  const gid_t group = geteuid() == 0 ? 12345 : getegid();
  ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), group), 0);
  ASSERT_TRUE(WriteFile(path, Format(16000), samples, 16000, OnExisting::Replace).ok());
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // A new file would get 0666 less the mask, 0644 with the usual 022, so 0640 can only come from
  // the file replaced.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(info.st_gid, group);
}

TEST(FileOutput, ReplacesOnlyWhatFopenCouldWrite) {
  TempDir tmp;
  ASSERT_EQ(::chmod(tmp.path().c_str(), 0777), 0);  // writable by the unprivileged child
  // Read-only from the start, and made read-only while the output is written.
  auto refused = Unprivileged([&] {
    const std::string path = tmp.File("kept.wav");
    // The mode applies to later opens, so creating the file read-only works. It stays empty, and
    // the last check of this test relies on that.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
    if (fd < 0 || ::close(fd) != 0) return Status::Fail(ErrorCode::Write, "cannot stage the file");
    std::unique_ptr<AudioOutput> output;
    return OpenFileOutput(path, Format(16000), OnExisting::Replace, &output);
  });
  if (!refused) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(refused->first, ErrorCode::NotReplaceable);
  EXPECT_EQ(refused->second, "cannot replace \"" + tmp.File("kept.wav") + "\": Permission denied\n");

  auto late = Unprivileged([&] {
    const std::string path = tmp.File("late.wav");
    std::vector<int16_t> samples = Sine(16000, 1000);
    Status status = WriteFile(path, Format(16000), samples, 16000);
    std::unique_ptr<AudioOutput> output;
    if (status.ok()) status = OpenFileOutput(path, Format(16000), OnExisting::Replace, &output);
    if (status.ok()) status = output->Write(samples.data(), samples.size(), 16000);
    // The file could still be written when the output was opened, so this refusal has to come from
    // Finish, which looks again before it replaces anything.
    if (status.ok() && ::chmod(path.c_str(), 0444) != 0) status = Status::Fail(ErrorCode::Write, "chmod failed");
    if (status.ok()) status = output->Finish();
    return status;
  });
  ASSERT_TRUE(late);
  EXPECT_EQ(late->first, ErrorCode::NotReplaceable);
  EXPECT_EQ(late->second, "cannot replace \"" + tmp.File("late.wav") + "\": Permission denied\n");
  EXPECT_EQ(tmp.List(), (std::vector<std::string>{"kept.wav", "late.wav"}));
  EXPECT_TRUE(tmp.Read("kept.wav").empty());
}

// Root is exempt from permission bits but not from a read-only mount, so this runs in the process
// itself, without the unprivileged child.
TEST(FileDestination, RefusesAReadOnlyFileSystemEvenToRoot) {
  TempDir tmp;
  const std::string mounted = tmp.File("ro");
  ASSERT_EQ(::mkdir(mounted.c_str(), 0777), 0);
  // A tmpfs is mounted writable and then remounted read-only. Both steps need privileges, and the
  // test is skipped without them.
  if (!MountTmpfs(mounted, "size=16k") || ::mount(nullptr, mounted.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
  }
  // Declared after tmp and therefore destroyed before it, on every way out of the test from here
  // on.
  MountedDirectory unmount{mounted};
  const std::string expected = "cannot write in directory \"" + mounted + "\": Read-only file system\n";
  Status checked = CheckFileDestination(mounted + "/a.wav", Format(16000));
  EXPECT_EQ(checked.code(), ErrorCode::NotWritable);
  EXPECT_EQ(checked.message(), expected);
  std::unique_ptr<AudioOutput> output;
  Status opened = OpenFileOutput(mounted + "/a.wav", Format(16000), OnExisting::Refuse, &output);
  EXPECT_EQ(opened.code(), ErrorCode::NotWritable);
  EXPECT_EQ(opened.message(), expected);
}

// Both signals exceed the 16384 bytes of room: 0.75 seconds are 12000 samples or 24000 bytes, 4
// seconds are 64000 samples or 128000 bytes. Whether the shortage shows in Write or in Finish, the
// caller must see the same code and message.
TEST(FileOutput, ReportsAFullDiskAndLeavesNothing) {
  // 16 KiB of room: the short file fills it only when closed, the long one while written.
  for (double seconds : {0.75, 4.0}) {
    SCOPED_TRACE(seconds);
    TempDir tmp;
    const std::string mounted = tmp.File("small");
    ASSERT_EQ(::mkdir(mounted.c_str(), 0777), 0);
    if (!MountTmpfs(mounted, "size=16k")) GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
    MountedDirectory unmount{mounted};
    const std::string path = mounted + "/full.wav";

    std::unique_ptr<AudioOutput> output;
    ASSERT_TRUE(OpenFileOutput(path, Format(16000), OnExisting::Refuse, &output).ok());
    std::vector<int16_t> samples = Sine(16000, static_cast<size_t>(16000 * seconds));
    Status status;
    // Writes a tenth of a second at a time and stops at the first failure, so status keeps the
    // error that came first.
    for (size_t done = 0; status.ok() && done < samples.size(); done += 1600) {
      status = output->Write(samples.data() + done, std::min<size_t>(1600, samples.size() - done), 16000);
    }
    if (status.ok()) status = output->Finish();
    EXPECT_EQ(status.code(), ErrorCode::DiskFull);
    EXPECT_EQ(status.message(), "no space left for \"" + path + "\": No space left on device\n");
    // The failure sticks: neither another Finish nor a further Write may succeed or give a
    // different code.
    EXPECT_EQ(output->Finish().code(), ErrorCode::DiskFull);
    EXPECT_EQ(output->Write(samples.data(), 10, 16000).code(), ErrorCode::DiskFull);
    // Destroying the failed output must remove what it wrote. The 4000 bytes of the next file fit
    // only if that room has been given back.
    output.reset();
    EXPECT_TRUE(std::filesystem::is_empty(mounted));
    // The room the failed file took is free again.
    EXPECT_TRUE(WriteFile(mounted + "/small.wav", Format(16000), Sine(16000, 2000), 16000).ok());
  }
}

}  // namespace
}  // namespace orvtts
