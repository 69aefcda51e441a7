// libOrvTTS7.so through its C interface: formats, destinations, numbering,
// personas, text and errors, with every produced file read back.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "OrvTTS7.h"
#include "decoded_sound.h"
#include "destination_name.h"
#include "sound_file.h"
#include "temp_dir.h"

namespace {

// A reader with a persona, released with the session at the end of the test.
class Gen7Engine : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so tests can use the reader without
  // checking it. They start with Serevino loaded and no destination set.
  void SetUp() override {
    ASSERT_EQ(ttsNewReader(&reader, 0), 0);
    ASSERT_EQ(ttsLoadPersona(reader, "Serevino", nullptr, 0), 0);
  }
  // gtest calls this even when SetUp failed, and before the members are destroyed, so the session
  // ends while dir still exists. Ending the session also covers further readers that a test made
  // and did not release.
  void TearDown() override { ttsDeleteSession(nullptr); }

  // Hands the status back unchecked, so the same helper serves tests that expect a refusal. The
  // defaults give 16000 Hz linear mono, and comparisons of whole files rely on both sides using
  // the same format.
  TTS7Status SetFile(const std::string& name, int rate = 16000, int coding = TTS7_CODING_LINEAR, int channels = 1) {
    return ttsSetAudio(reader, TTS7_AUDIO_FILE, dir.File(name).c_str(), rate, coding, channels, nullptr);
  }
  // Sets the destination anew on each call, then reads in the default format. A test may pass the
  // same name twice, because a plain name may replace a file that this session wrote. The checks
  // are not fatal, so a result comes back even after a failure, and callers that need a file check
  // opened.
  SoundFile Speak(const std::string& name, const std::string& text) {
    // The streamed part runs only when the comparison fails; it repeats the call to get the code
    // whose message is printed.
    EXPECT_EQ(SetFile(name), 0) << ttsGetErrorMessage(SetFile(name));
    EXPECT_EQ(ttsRead(reader, text.c_str(), 0, 0, 0), 0);
    return ReadSoundFile(dir.File(name));
  }

  // gtest builds a new fixture object for each test. The tests that compare dir.List() exactly
  // count on starting with an empty directory.
  TempDir dir;
  TTS7Reader reader = nullptr;
};

TEST_F(Gen7Engine, WritesEveryFormatItAccepts) {
  struct Case {
    const char* name;
    int rate;
    int coding;
    int channels;
    // The container and subtype are libsndfile's constants, compared with what the finished file's
    // header says. The container is never passed to the engine: it follows from the extension
    // alone.
    int container;
    int subtype;
  };
  const Case cases[] = {
      {"a.wav", 32000, TTS7_CODING_LINEAR, 1, SF_FORMAT_WAV, SF_FORMAT_PCM_16},
      {"b.wav", 8000, TTS7_CODING_MULAW, 1, SF_FORMAT_WAV, SF_FORMAT_ULAW},
      {"c.wav", 48000, TTS7_CODING_ALAW, 2, SF_FORMAT_WAV, SF_FORMAT_ALAW},
      {"d.wav", 11025, TTS7_CODING_LINEAR, 2, SF_FORMAT_WAV, SF_FORMAT_PCM_16},
      {"e.au", 22050, TTS7_CODING_MULAW, 1, SF_FORMAT_AU, SF_FORMAT_ULAW},
      {"f.aiff", 44100, TTS7_CODING_LINEAR, 1, SF_FORMAT_AIFF, SF_FORMAT_PCM_16},
  };
  for (const Case& c : cases) {
    // Names the failing row in the output, since the checks below are shared by all rows.
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SetFile(c.name, c.rate, c.coding, c.channels), 0) << ttsGetErrorMessage(SetFile(c.name));
    ASSERT_EQ(ttsRead(reader, "Good morning, everybody.", 0, 0, 0), 0);
    SoundFile file = ReadSoundFile(dir.File(c.name));
    ASSERT_TRUE(file.opened);
    EXPECT_EQ(file.sampleRate, c.rate);
    EXPECT_EQ(file.channels, c.channels);
    EXPECT_EQ(file.container, c.container);
    EXPECT_EQ(file.coding, c.subtype);
    // The length and level are lower bounds that catch a cut or silent file whose header is still
    // correct.
    EXPECT_GT(file.seconds(), 0.8);
    EXPECT_GT(file.rms(), 300);
  }
  // Headerless: the samples alone, little endian.
  ASSERT_EQ(SetFile("g.raw", 8000, TTS7_CODING_LINEAR, 1), 0);
  ASSERT_EQ(ttsRead(reader, "Good morning, everybody.", 0, 0, 0), 0);
  // With no header to read, the caller must state the format, rate and channels, so only length
  // and level can be checked. At 8000 Hz, 0.8 s means more than 6400 samples, or 12800 bytes.
  SoundFile raw = ReadSoundFile(dir.File("g.raw"), SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 8000, 1);
  EXPECT_GT(raw.seconds(), 0.8);
  EXPECT_GT(raw.rms(), 300);
}

// The platforms' formats at every rate each takes, mono and, for the web's,
// stereo: an independent decoder reads the rate and channels and the same
// speech as a WAV file of that rate holds, as long to within one codec frame
// and as loud to within 1.5 dB.
class Gen7PlatformFormats : public Gen7Engine, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    // The base must run first, because it creates the reader. The persona loaded next takes the
    // place of Serevino on that reader.
    Gen7Engine::SetUp();
    ASSERT_EQ(ttsLoadPersona(reader, "kal16", nullptr, 0), 0);  // quick at every rate
  }
};

TEST_P(Gen7PlatformFormats, ReadBackByADecoderAtEveryRateTheyTake) {
  struct Format {
    const char* extension;
    std::vector<int> rates;  // empty: every rate
    int coding;
    int maxChannels;
    int frameSamples;  // one codec frame at the file's rate; 0: at 48000 Hz
  };
  // Rates not listed for a format are skipped, not expected to fail. Widening a format therefore
  // needs its new rate both here and in the instantiation below.
  const Format formats[] = {
      {"ulaw", {8000}, TTS7_CODING_MULAW, 1, 1},
      {"alaw", {8000}, TTS7_CODING_ALAW, 1, 1},
      {"sln", {8000}, TTS7_CODING_LINEAR, 1, 1},
      {"sln12", {12000}, TTS7_CODING_LINEAR, 1, 1},
      {"sln16", {16000}, TTS7_CODING_LINEAR, 1, 1},
      {"sln24", {24000}, TTS7_CODING_LINEAR, 1, 1},
      {"sln32", {32000}, TTS7_CODING_LINEAR, 1, 1},
      {"sln44", {44100}, TTS7_CODING_LINEAR, 1, 1},
      {"sln48", {48000}, TTS7_CODING_LINEAR, 1, 1},
      {"gsm", {8000}, TTS7_CODING_LINEAR, 1, 160},
      {"wav49", {8000}, TTS7_CODING_LINEAR, 1, 320},
      {"g722", {16000}, TTS7_CODING_LINEAR, 1, 2},
      {"mp3", {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}, TTS7_CODING_LINEAR, 2, 1152},
      {"opus", {8000, 12000, 16000, 24000, 48000}, TTS7_CODING_LINEAR, 2, 0},
      {"ogg", {}, TTS7_CODING_LINEAR, 2, 256},
  };
  const int rate = GetParam();
  const char* text = "Good morning, everybody.";
  // The reference is made at the rate under test, so that length and level are compared without
  // resampling. It is mono and serves the stereo cases too.
  ASSERT_EQ(SetFile("reference.wav", rate), 0);
  ASSERT_EQ(ttsRead(reader, text, 0, 0, 0), 0);
  SoundFile reference = ReadSoundFile(dir.File("reference.wav"));
  // Fatal, because an empty reference would make the comparisons below meaningless.
  ASSERT_GT(reference.seconds(), 0.8);
  for (const Format& format : formats) {
    // An empty list must be tested first, as find would never succeed in it. At 11025 Hz only mp3
    // and ogg remain; at 37800 Hz only ogg does.
    if (!format.rates.empty() && std::find(format.rates.begin(), format.rates.end(), rate) == format.rates.end()) {
      continue;
    }
    for (int channels = 1; channels <= format.maxChannels; ++channels) {
      // The channel count is part of the name, as in s1.mp3 and s2.mp3, so each case writes a file
      // of its own.
      const std::string name = "s" + std::to_string(channels) + "." + format.extension;
      SCOPED_TRACE(name);
      ASSERT_EQ(SetFile(name, rate, format.coding, channels), 0);
      ASSERT_EQ(ttsRead(reader, text, 0, 0, 0), 0);
      DecodedSound sound = DecodeByExtension(dir.File(name), rate);
      ASSERT_TRUE(sound.decoded);
      // Opus decodes at 48000 Hz whatever rate went in, which the zero in frameSamples stands for.
      EXPECT_EQ(sound.sampleRate, format.frameSamples == 0 ? 48000 : rate);
      EXPECT_EQ(sound.channels, channels);
      // The tolerance is one frame in seconds: 160 / 8000 = 0.02 s for gsm, 1152 / 8000 = 0.144 s
      // for mp3 at 8000 Hz, and 960 / 48000 = 0.02 s for opus at every rate. For the formats with
      // one sample per frame it is a single sample.
      double frame = format.frameSamples == 0 ? 960.0 / 48000 : static_cast<double>(format.frameSamples) / rate;
      EXPECT_NEAR(sound.seconds(), reference.seconds(), frame);
      // 1.5 dB either way allows a level ratio from about 0.84 to 1.19. Silence gives minus
      // infinity and fails.
      EXPECT_NEAR(20 * std::log10(sound.rms() / reference.rms()), 0, 1.5);
    }
  }
}

// Every rate that one of the formats fixes, and two that only Vorbis takes.
INSTANTIATE_TEST_SUITE_P(Rates, Gen7PlatformFormats,
                         ::testing::Values(8000, 11025, 12000, 16000, 22050, 24000, 32000, 37800, 44100, 48000,
                                           9001));

TEST_F(Gen7Engine, PlainNameIsCompleteWhenEachReadReturns) {
  SoundFile first = Speak("out.wav", "Hello.");
  ASSERT_TRUE(first.opened);
  // No new SetFile: the destination stays on the reader after a read, and the second read replaces
  // the first file.
  ASSERT_EQ(ttsRead(reader, "Hello. This second message is a good deal longer.", 0, 0, 0), 0);
  SoundFile second = ReadSoundFile(dir.File("out.wav"));
  EXPECT_GT(second.seconds(), first.seconds() + 1.0);  // replaced, and duration grows with the text
  // An exact list also shows that no working file stays behind under another name.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"out.wav"});
}

TEST_F(Gen7Engine, TemplateNumbersSuccessfulReadsFrom001) {
  ASSERT_EQ(SetFile("msg???.wav"), 0);
  ASSERT_EQ(ttsRead(reader, "One.", 0, 0, 0), 0);
  std::string missing = dir.File("missing.txt");
  // The fourth argument, 1, makes the text a path. The read fails between two good ones, so a
  // number used up by it would show as msg003.wav below.
  ASSERT_EQ(ttsRead(reader, missing.c_str(), 0, 1, 0), TTS7_E_TEXT_FILE);  // uses no number
  ASSERT_EQ(ttsRead(reader, "Two.", 0, 0, 0), 0);
  // The comparison includes the order, so List must return the names sorted.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"msg001.wav", "msg002.wav"}));
  EXPECT_TRUE(ReadSoundFile(dir.File("msg002.wav")).opened);

  // A new destination counts from 001 again.
  ASSERT_EQ(SetFile("other???.au"), 0);
  ASSERT_EQ(ttsRead(reader, "Three.", 0, 0, 0), 0);
  EXPECT_TRUE(dir.Exists("other001.au"));
}

// Three digits are a minimum width, not a limit: 1000 takes the place of three marks with four
// digits rather than wrapping round or being cut. These tests work on strings alone and need no
// such directory on disk.
TEST(DestinationName, NumbersInThreeDigitsAndBeyondInFull) {
  const orvtts::DestinationName name("out/msg???.wav");
  EXPECT_TRUE(name.numbered());
  EXPECT_EQ(name.FileFor(1), "out/msg001.wav");
  EXPECT_EQ(name.FileFor(999), "out/msg999.wav");
  EXPECT_EQ(name.FileFor(1000), "out/msg1000.wav");
}

// The mark is only the last "???" directly before a full stop of the file's
// own name; every other "???" is part of the name.
TEST(DestinationName, MarkIsTheLastBeforeTheExtension) {
  struct Case {
    const char* name;
    const char* first;  // FileFor(1)
  };
  const Case cases[] = {
      {"plain.wav", "plain.wav"},
      {"take????.wav", "take?001.wav"},
      {"a???b???.wav", "a???b001.wav"},
      {"what???", "what???"},
      {"what???b.wav", "what???b.wav"},
      {"msg???..wav", "msg001..wav"},
      {"msg???.", "msg001."},
      {"dir???.d/take.wav", "dir???.d/take.wav"},
      {"dir???.d/take???.wav", "dir???.d/take001.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const orvtts::DestinationName name(c.name);
    EXPECT_EQ(name.FileFor(1), c.first);
    // A name counts as numbered exactly when FileFor changes it. The std::string makes this
    // compare the characters; two char pointers would compare addresses.
    EXPECT_EQ(name.numbered(), std::string(c.name) != c.first);
  }
}

TEST_F(Gen7Engine, RefusesABadDestinationAtSetAudioNamingTheValue) {
  struct Case {
    std::string name;
    int rate;
    int coding;
    int channels;
    int code;
    std::string mentioned;  // what the message must name
  };
  // Rows with a whole sentence pin the full wording for a code; the others only check that the
  // message names the refused value.
  const Case cases[] = {
      {"a.wav", 7999, 0, 1, TTS7_E_RATE, "sample rate 7999 Hz is not supported: use 8000 to 48000 Hz\n"},
      {"a.wav", 48001, 0, 1, TTS7_E_RATE, "sample rate 48001 Hz"},
      {"a.wav", 16, 0, 1, TTS7_E_RATE, "sample rate 16 Hz"},
      {"a.wav", 16000, 3, 1, TTS7_E_CODING, "coding 3 is not supported: use 0 (linear), 1 (A-law) or 2 (Mu-law)\n"},
      {"a.wav", 16000, -1, 1, TTS7_E_CODING, "coding -1 "},
      {"a.wav", 16000, 0, 0, TTS7_E_CHANNELS, "channel count 0 is not supported: use 1 or 2\n"},
      {"a.wav", 16000, 0, 3, TTS7_E_CHANNELS, "channel count 3 "},
      {"a.asf", 16000, 0, 1, TTS7_E_UNAVAILABLE, "asf"},
      {"a.wma", 16000, 0, 1, TTS7_E_UNAVAILABLE, "wma"},
      {"a.xyz", 16000, 0, 1, TTS7_E_EXTENSION, "xyz"},
      {"nowhere/a.wav", 16000, 0, 1, TTS7_E_NO_DIRECTORY, dir.File("nowhere")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.rate) + " " + std::to_string(c.coding) + " " +
                 std::to_string(c.channels));
    // A valid destination is set first in each round, so that the failing read at the end shows
    // that the refusal cleared it, not that none was ever set.
    ASSERT_EQ(SetFile("good.wav"), 0);
    ASSERT_EQ(SetFile(c.name, c.rate, c.coding, c.channels), c.code);
    // The message is looked up by code but carries the values of the latest failure, so it has to
    // be fetched before another call fails with the same code.
    std::string message = ttsGetErrorMessage(c.code);
    EXPECT_NE(message.find(c.mentioned), std::string::npos) << message;
    EXPECT_EQ(message.back(), '\n');
    // The refused destination replaces the previous one, which no read may
    // overwrite.
    EXPECT_EQ(ttsRead(reader, "Hello.", 0, 0, 0), TTS7_E_NO_DESTINATION);
  }
  // good.wav was set in every round and never written: choosing a destination leaves no file, only
  // a successful read does.
  EXPECT_TRUE(dir.List().empty());

  EXPECT_EQ(ttsSetAudio(reader, "OrvAudioFile", dir.File("a.wav").c_str(), 16000, 0, 1, nullptr), TTS7_E_DESTINATION);
  EXPECT_STREQ(ttsGetErrorMessage(TTS7_E_DESTINATION),
               "unknown audio destination kind \"OrvAudioFile\": use \"OVTS7AudioFile\"\n");
}

TEST_F(Gen7Engine, APlainNameTakesNoOtherFileATemplateReplacesItsNumbers) {
  dir.Write("taken.wav", "another run's file");
  dir.Write("msg001.wav", "an older take");
  // Setting a name that is already taken succeeds; the refusal comes with the read.
  ASSERT_EQ(SetFile("taken.wav"), 0);
  EXPECT_EQ(ttsRead(reader, "Hello.", 0, 0, 0), TTS7_E_NAME_TAKEN);
  EXPECT_EQ(std::string(ttsGetErrorMessage(TTS7_E_NAME_TAKEN)),
            "sound file \"" + dir.File("taken.wav") + "\" exists, not overwritten\n");
  EXPECT_EQ(dir.Read("taken.wav"), "another run's file");
  // Here the name is still free when it is set and the file appears before the read. The message
  // says "appeared meanwhile" instead of "exists", so the engine tells the two moments apart.
  ASSERT_EQ(SetFile("late.wav"), 0);
  dir.Write("late.wav", "another run's file");
  EXPECT_EQ(ttsRead(reader, "Hello.", 0, 0, 0), TTS7_E_NAME_TAKEN);
  EXPECT_EQ(std::string(ttsGetErrorMessage(TTS7_E_NAME_TAKEN)),
            "sound file \"" + dir.File("late.wav") + "\" appeared meanwhile, not overwritten\n");

  ASSERT_EQ(SetFile("msg???.wav"), 0);
  ASSERT_EQ(ttsRead(reader, "Hello.", 0, 0, 0), 0);
  // The older msg001.wav held plain text, so opening as sound proves that it was replaced.
  EXPECT_TRUE(ReadSoundFile(dir.File("msg001.wav")).opened);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"late.wav", "msg001.wav", "taken.wav"}));
}

// A plain name replaces only the file that this session wrote and that is
// still there: another run's file put in its place since is left alone.
TEST_F(Gen7Engine, APlainNameReplacesOnlyTheFileThisSessionLeftThere) {
  ASSERT_EQ(SetFile("again.wav"), 0);
  ASSERT_EQ(ttsRead(reader, "Hello.", 0, 0, 0), 0);
  // The same name twice in a row works, because the file there is the one the first read wrote.
  ASSERT_EQ(ttsRead(reader, "Hello again.", 0, 0, 0), 0);
  // Removing and rewriting keeps the path but puts a different file there. A check by name alone
  // would take it for the session's own and overwrite it.
  ASSERT_EQ(std::remove(dir.File("again.wav").c_str()), 0);
  dir.Write("again.wav", "another run's file");
  EXPECT_EQ(ttsRead(reader, "Hello.", 0, 0, 0), TTS7_E_NAME_TAKEN);
  EXPECT_EQ(dir.Read("again.wav"), "another run's file");
}

TEST_F(Gen7Engine, PersonasVoicesAndLanguagesSpeak) {
  struct Case {
    const char* persona;
    const char* language;
    const char* text;
  };
  // The rows cover a persona in its default language, a name in other letter case (NARVO and
  // Narvo), a persona with a language chosen, and voices named directly, such as "it" and "slt".
  const Case cases[] = {
      {"Serevino", nullptr, "Good morning."},
      {"NARVO", nullptr, "Good morning."},
      {"Serevino", "de", "Guten Morgen."},
      {"Narvo", "en", "Good morning."},
      {"it", nullptr, "Buongiorno."},
      {"slt", nullptr, "Good morning."},
      {"slt-hts", nullptr, "Good morning."},
  };
  std::vector<std::string> produced;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.persona) + " " + (c.language ? c.language : "-"));
    ASSERT_EQ(ttsLoadPersona(reader, c.persona, c.language, 0), 0);
    SoundFile file = Speak("p.wav", c.text);
    EXPECT_GT(file.seconds(), 0.5);
    EXPECT_GT(file.rms(), 300);
    // The bytes are kept now because the next round replaces p.wav.
    produced.push_back(dir.Read("p.wav"));
  }
  // The first two rows share text and format, so only the persona can make the bytes differ. The
  // entries exist, since a failed ASSERT in the loop would have left the test. EXPECT_NE would
  // print both whole files on failure.
  EXPECT_TRUE(produced[0] != produced[1]);  // the two personas sound different

  EXPECT_EQ(ttsLoadPersona(reader, "Nobody", nullptr, 0), TTS7_E_VOICE);
  EXPECT_STREQ(ttsGetErrorMessage(TTS7_E_VOICE), "unknown voice or persona \"Nobody\"\n");
  // The voice is known here and only the language is not, so the code differs from the one above
  // and the message names both.
  EXPECT_EQ(ttsLoadPersona(reader, "Serevino", "xx", 0), TTS7_E_LANGUAGE);
  EXPECT_STREQ(ttsGetErrorMessage(TTS7_E_LANGUAGE), "unknown language \"xx\" for voice \"Serevino\"\n");
}

TEST_F(Gen7Engine, SameTextAndFormatGiveTheSameBytes) {
  // A Flite persona and an eSpeak NG voice, each with a longer text and the
  // other voice in between.
  struct Case {
    const char* persona;
    const char* other;
  };
  // The second round swaps the roles, so each kind of voice is checked for state left over from
  // the other. It reuses the names a, b and c, which this session may replace.
  for (const Case& c : {Case{"Serevino", "de"}, Case{"de", "Serevino"}}) {
    SCOPED_TRACE(c.persona);
    ASSERT_EQ(ttsLoadPersona(reader, c.persona, nullptr, 0), 0);
    Speak("a.wav", "Same input, same bytes.");
    Speak("b.wav", "Something else in between, and then some more.");
    ASSERT_EQ(ttsLoadPersona(reader, c.other, nullptr, 0), 0);
    Speak("b.wav", "And the other voice.");
    ASSERT_EQ(ttsLoadPersona(reader, c.persona, nullptr, 0), 0);
    Speak("c.wav", "Same input, same bytes.");
    // Missing files could compare equal as well, but Speak has already reported a failed read by
    // then.
    EXPECT_TRUE(dir.Read("a.wav") == dir.Read("c.wav"));
  }
}

// Read with a Flite persona, whose output depends on nothing but the text.
TEST_F(Gen7Engine, TextFilesInEveryEncodingSpeakLikeTheMessage) {
  // The literal is split before the "e" because a hex escape takes every hex digit that follows;
  // unsplit, \x9Fe would be read as one escape that is out of range.
  Speak("message.wav", "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln.");
  // The file starts with the UTF-8 byte order mark, which must be dropped and not spoken for the
  // sound to match message.wav.
  dir.Write("utf8.txt", "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln.");
  // There is no mark here and the reader is told nothing; FC and DF do not form valid UTF-8, so
  // the encoding has to be recognised from the bytes.
  dir.Write("latin1.txt", "Gr\xFC\xDF" "e aus K\xF6ln.");
  std::string utf16le = "\xFF\xFE";
  std::string utf16be = "\xFE\xFF";
  // Latin-1 byte values equal the Unicode code points, so each byte with a zero byte beside it is
  // one UTF-16 unit: FC becomes FC 00 in little endian and 00 FC in big endian. The braces below
  // build two-character strings that keep the zero, which a char pointer would end at.
  for (unsigned char c : std::string("Gr\xFC\xDF" "e aus K\xF6ln.")) {
    utf16le += std::string{static_cast<char>(c), '\0'};
    utf16be += std::string{'\0', static_cast<char>(c)};
  }
  dir.Write("utf16le.txt", utf16le);
  dir.Write("utf16be.txt", utf16be);
  for (const char* text : {"utf8.txt", "latin1.txt", "utf16le.txt", "utf16be.txt"}) {
    ASSERT_EQ(SetFile("file.wav"), 0);
    ASSERT_EQ(ttsRead(reader, dir.File(text).c_str(), 0, 1, 0), 0) << ttsGetErrorMessage(TTS7_E_TEXT_FILE);
    EXPECT_TRUE(dir.Read("file.wav") == dir.Read("message.wav")) << text;
  }
  // A Latin-1 message, with the reader told so, reads the same too.
  ASSERT_EQ(ttsSetTextEncoding(reader, TTS7_TEXT_LATIN1), 0);
  // The encoding stays set on the reader, so this part must come after the UTF-8 message and the
  // files.
  Speak("latin1.wav", "Gr\xFC\xDF" "e aus K\xF6ln.");
  EXPECT_TRUE(dir.Read("latin1.wav") == dir.Read("message.wav"));
}

TEST_F(Gen7Engine, MessageLengthLimitsTheText) {
  Speak("whole.wav", "Hello.");
  ASSERT_EQ(SetFile("part.wav"), 0);
  // "Hello." is 6 bytes long, so the rest is cut off. The other calls pass 0, which reads the
  // whole string.
  ASSERT_EQ(ttsRead(reader, "Hello. And a lot more text that is not read.", 6, 0, 0), 0);
  EXPECT_TRUE(dir.Read("part.wav") == dir.Read("whole.wav"));
}

TEST_F(Gen7Engine, BlankMessageGivesAShortValidFile) {
  SoundFile file = Speak("blank.wav", "   ");
  ASSERT_TRUE(file.opened);
  // Three spaces still give some sound data, between 1600 and 8000 samples at 16000 Hz, rather
  // than an error or a bare header.
  EXPECT_GT(file.seconds(), 0.1);
  EXPECT_LT(file.seconds(), 0.5);
}

TEST_F(Gen7Engine, FailedReadsLeaveNoFileAndSayWhy) {
  ASSERT_EQ(SetFile("out.wav"), 0);
  struct Case {
    std::string text;
    int fileList;
    int flags;
    int code;
    std::string message;
  };
  // A directory exists at its path, unlike the missing file, so it needs a message of its own.
  mkdir(dir.File("folder").c_str(), 0700);
  const Case cases[] = {
      {dir.File("missing.txt"), 1, 0, TTS7_E_TEXT_FILE,
       "cannot read text file \"" + dir.File("missing.txt") + "\": No such file or directory\n"},
      {dir.File("folder"), 1, 0, TTS7_E_TEXT_FILE,
       "cannot read text file \"" + dir.File("folder") + "\": it is a directory\n"},
      {"Hello.", 2, 0, TTS7_E_READ_MODE, "file list flag 2 is not supported: use 0 or 1\n"},
      {"Hello.", 0, 1, TTS7_E_READ_MODE, "read flags 1 are not supported: use 0\n"},
  };
  // The checks are not fatal, so one wrong row does not hide the rest. The destination is valid
  // throughout, which leaves the text or the arguments as the only cause of failure.
  for (const Case& c : cases) {
    EXPECT_EQ(ttsRead(reader, c.text.c_str(), 0, c.fileList, c.flags), c.code) << c.text;
    EXPECT_EQ(ttsGetErrorMessage(c.code), c.message);
  }
  EXPECT_EQ(dir.List(), std::vector<std::string>{"folder"});
}

// Refused markup is not spoken and leaves no file; the next read goes on.
// A text file of SSML reads as a message of it does, and its errors name the
// file, the line and the column.
TEST_F(Gen7Engine, SsmlMessagesAndTextFilesSpeakOrAreRefusedWhole) {
  ASSERT_EQ(SetFile("bad.wav"), 0);
  EXPECT_EQ(ttsRead(reader, "<speak>Press <break time=\"1s\">one</speak>", 0, 0, 0), TTS7_E_MARKUP);
  // Columns count from 1: <speak> fills 1 to 7, "Press " 8 to 13 and the break tag 14 to 30, so 31
  // is the "o" of "one", where the text begins.
  EXPECT_STREQ(ttsGetErrorMessage(TTS7_E_MARKUP), "SSML markup, column 31: <break> holds text\n");
  EXPECT_EQ(dir.List(), std::vector<std::string>{});

  const std::string ssml = "<speak>\n  <s>Press <say-as interpret-as=\"digits\">12</say-as>.</s>\n</speak>\n";
  Speak("message.wav", ssml);
  // The mark before <speak> must not keep the file from being recognised as SSML.
  dir.Write("prompt.txt", "\xEF\xBB\xBF" + ssml);
  ASSERT_EQ(SetFile("file.wav"), 0);
  ASSERT_EQ(ttsRead(reader, dir.File("prompt.txt").c_str(), 0, 1, 0), 0);
  EXPECT_TRUE(dir.Read("file.wav") == dir.Read("message.wav"));

  // The third line is indented by two spaces, so the refused tag starts at column 3. The valid
  // sentence on the second line must not be spoken either.
  dir.Write("bad.txt", "<speak>\n  <s>one</s>\n  <voice name=\"x\">two</voice>\n</speak>\n");
  ASSERT_EQ(SetFile("bad.wav"), 0);
  EXPECT_EQ(ttsRead(reader, dir.File("bad.txt").c_str(), 0, 1, 0), TTS7_E_MARKUP);
  EXPECT_EQ(ttsGetErrorMessage(TTS7_E_MARKUP),
            "SSML markup of text file \"" + dir.File("bad.txt") + "\", line 3, column 3: <voice> is not supported\n");
  EXPECT_FALSE(ReadSoundFile(dir.File("bad.wav")).opened);
}

// Uses no fixture, because the fixture loads a persona and this test needs a reader without one.
// It therefore ends the session itself.
TEST(Gen7EngineErrors, CallsOutOfOrderOrWithBadValuesAreRefused) {
  TempDir dir;
  TTS7Reader reader = nullptr;
  ASSERT_EQ(ttsNewReader(&reader, 0), 0);
  std::string name = dir.File("a.wav");
  // A valid destination is set first, so the missing persona is the only reason left for the read
  // to fail.
  ASSERT_EQ(ttsSetAudio(reader, TTS7_AUDIO_FILE, name.c_str(), 16000, 0, 1, nullptr), 0);
  EXPECT_EQ(ttsRead(reader, "Hello.", 0, 0, 0), TTS7_E_NO_VOICE);
  EXPECT_STREQ(ttsGetErrorMessage(TTS7_E_NO_VOICE), "no persona is loaded on the reader\n");
  EXPECT_EQ(ttsSetTextEncoding(reader, 3), TTS7_E_ENCODING);
  EXPECT_STREQ(ttsGetErrorMessage(TTS7_E_ENCODING),
               "text encoding 3 is not supported: use 0 (UTF-8), 1 (Latin-1) or 4 (console)\n");
  EXPECT_EQ(ttsSetTextEncoding(reader, TTS7_TEXT_CONSOLE), 0);
  EXPECT_EQ(ttsNewReader(&reader, 1), TTS7_E_ARGUMENT);
  EXPECT_EQ(ttsNewReader(nullptr, 0), TTS7_E_ARGUMENT);

  // The variable keeps its value after this call. The calls below pass it on and must get an error
  // code, which requires looking the handle up before using what it points to.
  ASSERT_EQ(ttsDeleteSession(nullptr), 0);
  // After the session every handle is invalid.
  EXPECT_EQ(ttsLoadPersona(reader, "Serevino", nullptr, 0), TTS7_E_HANDLE);
  EXPECT_EQ(ttsRead(reader, "Hello.", 0, 0, 0), TTS7_E_HANDLE);
  EXPECT_STREQ(ttsGetErrorMessage(TTS7_E_HANDLE), "unknown or released reader handle\n");
  EXPECT_TRUE(dir.List().empty());
}

// The Flite and HTS voices share the process's worker threads; eSpeak NG
// speaks in the caller's thread only.
TEST_F(Gen7Engine, ReportsTheThreadsThatSynthesizeThePersonaLoadedNow) {
  int32_t hts = 0;  // Serevino's own voice
  ASSERT_EQ(ttsGetSynthesisThreads(reader, &hts), 0);
  // The number depends on the machine, so only the lower bound is fixed; the next persona is
  // compared with this value instead.
  EXPECT_GE(hts, 1);
  int32_t threads = 0;
  ASSERT_EQ(ttsLoadPersona(reader, "rms", nullptr, 0), 0);
  ASSERT_EQ(ttsGetSynthesisThreads(reader, &threads), 0);
  EXPECT_EQ(threads, hts);
  ASSERT_EQ(ttsLoadPersona(reader, "Serevino", "de", 0), 0);  // through an eSpeak NG voice
  ASSERT_EQ(ttsGetSynthesisThreads(reader, &threads), 0);
  EXPECT_EQ(threads, 1);
  EXPECT_EQ(ttsGetSynthesisThreads(reader, nullptr), TTS7_E_ARGUMENT);

  // A second reader in the same session, to show that the answer depends on the reader's own
  // persona. TearDown ends the session for both.
  TTS7Reader bare = nullptr;
  ASSERT_EQ(ttsNewReader(&bare, 0), 0);
  EXPECT_EQ(ttsGetSynthesisThreads(bare, &threads), TTS7_E_NO_VOICE);
  // The address of a local integer is not null but was never handed out as a reader, so checking
  // for null alone would not catch it.
  EXPECT_EQ(ttsGetSynthesisThreads(reinterpret_cast<TTS7Reader>(&threads), &threads), TTS7_E_HANDLE);
}

TEST(Gen7EngineErrors, EveryCodeHasAMessage) {
  // The bound is the highest code in use; a code added after it is only covered once the bound
  // moves.
  for (int code = 1; code <= TTS7_E_NAME_TAKEN; ++code) {
    if (code == 23 || code == 25) continue;  // retired
    std::string message = ttsGetErrorMessage(code);
    EXPECT_GT(message.size(), 5u) << code;
    EXPECT_NE(message, "unknown error code\n") << code;
    EXPECT_EQ(message.back(), '\n') << code;
  }
  // Retired numbers answer like numbers that never existed, so giving one a new meaning would
  // break this.
  EXPECT_STREQ(ttsGetErrorMessage(23), "unknown error code\n");
  EXPECT_STREQ(ttsGetErrorMessage(25), "unknown error code\n");
  EXPECT_STREQ(ttsGetErrorMessage(0), "no error\n");
  EXPECT_STREQ(ttsGetErrorMessage(999), "unknown error code\n");
}

TEST(Gen7EngineVersion, NamesTheEngineAndItsBackends) {
  char buffer[TTS7_VERSION_BUFFER_SIZE];
  ASSERT_EQ(ttsGetVersionInfo(buffer), 0);
  std::string version = buffer;
  // rfind with position 0 can only match at the very start, which makes this a prefix test.
  EXPECT_EQ(version.rfind("OrvTTS7 ", 0), 0u) << version;
  // Only the leading part of each version is fixed, so a smaller update of a backend still passes.
  EXPECT_NE(version.find("Flite 2"), std::string::npos) << version;
  EXPECT_NE(version.find("hts_engine API 1.10"), std::string::npos) << version;
  EXPECT_NE(version.find("eSpeak NG 1"), std::string::npos) << version;
  // Strictly less leaves room for the terminating zero within the buffer.
  EXPECT_LT(version.size(), size_t{TTS7_VERSION_BUFFER_SIZE});
}

TEST(Gen7EngineSilence, WritesNothingToTheConsole) {
  TempDir dir;
  // The statuses are ignored on purpose: several calls are meant to fail, and only what gets
  // printed counts. Ending the session inside the lambda includes any output made while shutting
  // down.
  std::string printed = ConsoleOutputOf([&] {
    TTS7Reader reader = nullptr;
    ttsNewReader(&reader, 0);
    ttsLoadPersona(reader, "Nobody", nullptr, 0);
    // A persona that loads must follow the unknown one, or the reads below would stop at the
    // missing voice before reaching the text.
    ttsLoadPersona(reader, "Narvo", "de", 0);
    ttsSetAudio(reader, TTS7_AUDIO_FILE, dir.File("a.wav").c_str(), 16000, 0, 1, nullptr);
    // A control character and a byte that is never valid in UTF-8, to draw out any complaint from
    // the text handling.
    ttsRead(reader, "Hallo \x01\xFF zusammen.", 0, 0, 0);
    ttsRead(reader, dir.File("missing").c_str(), 0, 1, 0);
    ttsSetAudio(reader, TTS7_AUDIO_FILE, dir.File("a.wma").c_str(), 16000, 0, 1, nullptr);
    ttsDeleteSession(nullptr);
  });
  EXPECT_EQ(printed, "");
}

}  // namespace
