// SpeechBatchMaker7 with the real engine: names, formats and what the files
// hold, read back with libsndfile.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace {

// Runs the program on input, stored as in.txt in a directory the caller owns. The caller can
// therefore put lexicons or text files there beforehand and look at the results afterwards. A
// second run in the same directory overwrites in.txt but keeps the other files. Unlike the listing
// in the driver tests, work.List() still contains in.txt, so the expected lists here include it.
ProgramRun RunReal(const TempDir& work, const std::vector<std::string>& args, const std::string& input,
                   const std::vector<std::string>& env = {}) {
  work.Write("in.txt", input);
  ProgramCall call;
  call.program = SBM7_PATH;
  call.argv0 = "SpeechBatchMaker7";
  call.args = args;
  // Comes after the caller's options, since the program takes nothing behind its first operand as
  // an option.
  call.args.push_back("in.txt");
  call.cwd = work.path();
  call.env = {"LD_LIBRARY_PATH=/nonexistent"};  // the engine beside the program, whatever the caller's setting
  call.env.insert(call.env.end(), env.begin(), env.end());
  return RunProgram(call);
}

// The defaults describe a file that could not be opened; the other fields mean something only when
// opened is true.
struct SoundFile {
  bool opened = false;
  int sampleRate = 0;
  int channels = 0;
  int format = 0;
  long frames = 0;
  int peak = 0;  // largest absolute 16-bit sample
};

SoundFile ReadBack(const std::string& path) {
  SoundFile sound;
  // libsndfile wants the format field to be zero when a file is opened for reading, and fills in
  // the structure itself.
  SF_INFO info = {};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  // A missing or unreadable file is an ordinary result and not a test failure, so that a test can
  // also check that no sound file was written.
  if (file == nullptr) return sound;
  sound.opened = true;
  sound.sampleRate = info.samplerate;
  sound.channels = info.channels;
  sound.format = info.format;
  sound.frames = static_cast<long>(info.frames);
  // Room for 4096 frames. A frame holds one sample per channel, so stereo needs 8192 values.
  std::vector<short> samples(4096 * info.channels);
  // The function returns frames, not samples, which is why the inner loop multiplies by the
  // channel count. Zero marks the end of the file.
  for (sf_count_t got; (got = sf_readf_short(file, samples.data(), 4096)) > 0;) {
    // Widening to int first lets the lowest sample, -32768, become 32768, which a short could not
    // hold.
    for (sf_count_t i = 0; i < got * info.channels; ++i) sound.peak = std::max(sound.peak, std::abs(int{samples[i]}));
  }
  sf_close(file);
  return sound;
}

// Speech, not silence: at least a fifth of a second, and loud somewhere.
void ExpectSpeech(const SoundFile& sound, int sampleRate, int channels, int format) {
  // Leaves only this function when it fails; the calling test goes on with its next statement.
  ASSERT_TRUE(sound.opened);
  EXPECT_EQ(sound.sampleRate, sampleRate);
  EXPECT_EQ(sound.channels, channels);
  EXPECT_EQ(sound.format, format);
  // Frames are counted per channel, so the limit is the same for mono and stereo: 6400 frames at
  // 32000 Hz, 1600 at 8000 Hz.
  EXPECT_GT(sound.frames, sampleRate / 5);
  EXPECT_GT(sound.peak, 1000);
}

// In a derived name the dot, the slash and the question mark each become an underscore while
// blanks stay, so "3.5 km/h?" turns into "3_5 km_h_". The repeated line gets a number.
TEST(Gen7EndToEnd, DerivedNames) {
  TempDir work;
  const ProgramRun run = RunReal(work, {"-q"}, "Hello world\nIs it 3.5 km/h?\nHello world\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(work.List(),
            (std::vector<std::string>{"Hello world 001.wav", "Hello world.wav", "Is it 3_5 km_h_.wav", "in.txt"}));
  ExpectSpeech(ReadBack(work.File("Is it 3_5 km_h_.wav")), 32000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

// The user's lexicon changes the words it holds, for the default English
// voice and an eSpeak NG one, and nothing else.
TEST(Gen7EndToEnd, LexiconChangesItsWordsOnly) {
  TempDir work;
  work.Write("words.pls",
             "<?xml version=\"1.0\"?>\n"
             "<lexicon version=\"1.0\" xmlns=\"http://www.w3.org/2005/01/pronunciation-lexicon\"\n"
             "         alphabet=\"ipa\" xml:lang=\"mul\">\n"
             "  <lexeme><grapheme>Nguyen</grapheme><phoneme>ˈwɪn</phoneme></lexeme>\n"
             "</lexicon>\n");
  // The lexicon lies outside the directories the program runs in, so it is passed by its path in
  // work.
  const std::string lexicon = "ORVTTS_LEXICON=" + work.File("words.pls");
  for (const char* language : {"en", "de"}) {
    SCOPED_TRACE(language);
    // Two directories keep the files of both runs apart, as they have the same names and are
    // compared byte for byte.
    TempDir plain;
    TempDir own;
    const std::string text = "Ask Nguyen\nAsk me\n";
    ASSERT_EQ(RunReal(plain, {"-q", "-l", language}, text).status, 0);
    const ProgramRun run = RunReal(own, {"-q", "-l", language}, text, {lexicon});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(own.Read("Ask Nguyen.wav"), plain.Read("Ask Nguyen.wav"));
    // Works only because the same text gives the same bytes in two separate runs. If the engine's
    // output varied, the comparison above would prove nothing either.
    EXPECT_EQ(own.Read("Ask me.wav"), plain.Read("Ask me.wav"));
  }
}

// A region's entry is said by the voices of that region only.
TEST(Gen7EndToEnd, ARegionsLexiconEntryIsSaidByThatRegionsVoicesOnly) {
  TempDir work;
  work.Write("gb.txt", "en-GB: Nguyen = win\n");
  work.Write("us.txt", "en-US: Nguyen = win\n");
  struct Case {
    const char* voice;
    bool saysBritish;
  };
  // Each voice must take exactly one of the two entries, so a single flag gives both expectations:
  // the British file changes en-gb alone, the American file the other three.
  const Case cases[] = {{"kal16", false}, {"slt-hts", false}, {"en-us", false}, {"en-gb", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voice);
    const std::string text = "Ask Nguyen\n";
    TempDir plain, british, american;
    ASSERT_EQ(RunReal(plain, {"-q", "-v", c.voice}, text).status, 0);
    ASSERT_EQ(RunReal(british, {"-q", "-v", c.voice}, text, {"ORVTTS_LEXICON=" + work.File("gb.txt")}).status, 0);
    ASSERT_EQ(RunReal(american, {"-q", "-v", c.voice}, text, {"ORVTTS_LEXICON=" + work.File("us.txt")}).status, 0);
    EXPECT_EQ(british.Read("Ask Nguyen.wav") != plain.Read("Ask Nguyen.wav"), c.saysBritish);
    EXPECT_EQ(american.Read("Ask Nguyen.wav") != plain.Read("Ask Nguyen.wav"), !c.saysBritish);
  }
}

// With phonemes in the lexicon eSpeak NG reads a message's own [[...]] as
// phonemes too: the longest a line holds, one word, crashed it.
TEST(Gen7EndToEnd, AMessagesLongestPhonemeWordIsSpoken) {
  TempDir work;
  work.Write("words.txt", "Nguyen = /ˈwɪn/\n");
  std::string line = "[[";
  while (line.size() < 1021) line += "ta";
  line += "]]\n";
  // The prefix gives the output a name known beforehand, m001.wav, instead of one derived from the
  // phoneme text.
  const ProgramRun run = RunReal(work, {"-q", "-l", "de", "-o", "m"}, line, {"ORVTTS_LEXICON=" + work.File("words.txt")});
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectSpeech(ReadBack(work.File("m001.wav")), 32000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

// One bad entry refuses the whole lexicon, although its first line is fine and the message uses
// neither word. The run ends before any output file is written.
TEST(Gen7EndToEnd, ARefusedLexiconStopsTheProgramWithItsCodeAndMessage) {
  TempDir work;
  work.Write("words.txt", "eBay = ee bay\nNguyen = /ˈwɪʘn/\n");
  const ProgramRun run = RunReal(work, {"-q"}, "Hello\n", {"ORVTTS_LEXICON=" + work.File("words.txt")});
  EXPECT_EQ(run.status, 28);
  EXPECT_EQ(run.err, "pronunciation lexicon \"" + work.File("words.txt") +
                         "\", line 2: unknown phone \"ʘ\" in /ˈwɪʘn/ for the English voices\n");
  EXPECT_EQ(work.List(), (std::vector<std::string>{"in.txt", "words.txt"}));
}

// With a prefix the name comes from the message's number and not from its words, and the report
// starts with "File:".
TEST(Gen7EndToEnd, PrefixNamesAndReport) {
  TempDir work;
  const ProgramRun run = RunReal(work, {"-o", "msg"}, "Good morning\nGoodbye\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "File: msg001.wav\nMessage: Good morning\n\nFile: msg002.wav\nMessage: Goodbye\n\n");
  EXPECT_EQ(work.List(), (std::vector<std::string>{"in.txt", "msg001.wav", "msg002.wav"}));
  ExpectSpeech(ReadBack(work.File("msg002.wav")), 32000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

// Question marks of a name's own are never taken for the engine's numbering
// mark: the report names the file written, and nothing else is touched.
TEST(Gen7EndToEnd, NamesHoldingQuestionMarks) {
  TempDir work;
  ProgramRun run = RunReal(work, {"-o", "take?"}, "Good morning\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "File: take?001.wav\nMessage: Good morning\n\n");
  EXPECT_EQ(work.List(), (std::vector<std::string>{"in.txt", "take?001.wav"}));

  TempDir list;
  for (const char* name : {"what???.txt", "a???b???.txt", "news.txt"}) list.Write(name, "Good morning.\n");
  list.Write("what001.wav", "kept");
  run = RunReal(list, {"-q", "-n"}, "what???.txt\na???b???.txt\nnews.txt\n");
  // Skipped names are reported on the error output but do not change the exit status, and news.txt
  // after them is still spoken.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "Output file name holds \"???\", message skipped\nOutput file name holds \"???\", message skipped\n");
  EXPECT_EQ(list.Read("what001.wav"), "kept");
  EXPECT_EQ(list.List(),
            (std::vector<std::string>{"a???b???.txt", "in.txt", "news.txt", "news.wav", "what001.wav", "what???.txt"}));
}

// Options and what libsndfile must then find in the file. The format joins the container and the
// sample coding in one value.
struct FormatCase {
  std::string name;
  std::vector<std::string> args;
  int sampleRate;
  int channels;
  int format;
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class Gen7EndToEndFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Gen7EndToEndFormat, WritesTheFormatAsked) {
  const FormatCase& c = GetParam();
  TempDir work;
  const ProgramRun run = RunReal(work, c.args, "Thank you for calling.\n");
  EXPECT_EQ(run.status, 0) << run.err;
  // The report shows the message unchanged, while the dot at its end has become an underscore in
  // the file name.
  EXPECT_EQ(run.out, "Output File: Thank you for calling_.wav\nMessage: Thank you for calling.\n\n");
  ExpectSpeech(ReadBack(work.File("Thank you for calling_.wav")), c.sampleRate, c.channels, c.format);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Gen7EndToEndFormat,
    ::testing::Values(FormatCase{"Default", {}, 32000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                      FormatCase{"MuLaw8000", {"-f", "8000", "-c", "u"}, 8000, 1, SF_FORMAT_WAV | SF_FORMAT_ULAW},
                      FormatCase{"ALawStereo16000", {"-f", "16000", "-c", "a", "-s", "2"}, 16000, 2,
                                 SF_FORMAT_WAV | SF_FORMAT_ALAW}),
    [](const auto& info) { return info.param.name; });

TEST(Gen7EndToEnd, LanguageReachesThePersona) {
  TempDir work;
  const ProgramRun spoken = RunReal(work, {"-q", "-l", "it"}, "Buongiorno\n");
  EXPECT_EQ(spoken.status, 0) << spoken.err;
  ExpectSpeech(ReadBack(work.File("Buongiorno.wav")), 32000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

  // An unknown language is the engine's refusal: its message, its code.
  TempDir refused;
  const ProgramRun run = RunReal(refused, {"-q", "-l", "xx-nowhere"}, "Hello\n");
  EXPECT_EQ(run.status, 5);
  // Looks only for the refused language in the text and leaves the rest of the wording to the
  // engine.
  EXPECT_NE(run.err.find("xx-nowhere"), std::string::npos) << run.err;
  EXPECT_TRUE(run.err.ends_with("\n"));
  EXPECT_EQ(refused.List(), std::vector<std::string>{"in.txt"});
}

// The prefix points into a directory that does not exist. The destination is refused with code 12
// before a message is read aloud, so nothing is left but the input.
TEST(Gen7EndToEnd, RefusedDestinationEndsTheRun) {
  TempDir work;
  const ProgramRun run = RunReal(work, {"-q", "-o", "missing/msg"}, "Hello\n");
  EXPECT_EQ(run.status, 12);
  EXPECT_NE(run.err.find("missing"), std::string::npos) << run.err;
  EXPECT_EQ(work.List(), std::vector<std::string>{"in.txt"});
}

}  // namespace

// SSML lines: named after their words as written, a refused one reported and
// the next spoken, one too long for a read skipped whole with the line after
// it spoken, and a text file of SSML read through -n.
TEST(Gen7EndToEnd, SsmlLines) {
  TempDir work;
  // With its tags the line has 7 + 1100 + 8 = 1115 characters, more than the 1023 of one read.
  // Plain text of that length would be spoken in pieces, but a piece of markup would not be
  // complete.
  const std::string tooLong = "<speak>" + std::string(1100, 'a') + "</speak>";
  // Five lines, three of them spoken. The first is named after the written "WWW" and not after its
  // alias. The third begins with "<" but is plain text, so that character just becomes an
  // underscore in the name.
  const ProgramRun run = RunReal(work, {"-q"},
                                 "<speak>Visit <sub alias=\"World Wide Web\">WWW</sub> <break time=\"300ms\"/>now."
                                 "</speak>\n"
                                 "<speak>Press <audio src=\"in.txt\"/></speak>\n"
                                 "<3 for our staff\n" +
                                     tooLong + "\n<speak><s>Call <say-as interpret-as=\"digits\">101</say-as>.</s>"
                                     "</speak>\n");
  EXPECT_EQ(run.status, 0) << run.err;
  // Columns count from 1: "<speak>" takes 7 characters and "Press " 6, so the audio tag starts at
  // column 14.
  EXPECT_EQ(run.err,
            "SSML markup, column 14: <audio> is not supported\n"
            "SSML line longer than 1023 characters, skipped\n");
  EXPECT_EQ(work.List(),
            (std::vector<std::string>{"Call 101_.wav", "Visit WWW now_.wav", "_3 for our staff.wav", "in.txt"}));
  ExpectSpeech(ReadBack(work.File("Visit WWW now_.wav")), 32000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

  work.Write("prompt.txt", "<speak>\n  <p>Welcome <break time=\"1s\"/> back.</p>\n</speak>\n");
  work.Write("broken.txt", "<speak>\n  <p>Welcome</q>\n</speak>\n");
  // Replaces in.txt by a list of file names. Markup read from a file may span several lines, which
  // a message typed on one line cannot.
  const ProgramRun files = RunReal(work, {"-q", "-n"}, "prompt.txt\nbroken.txt\n");
  EXPECT_EQ(files.status, 0) << files.err;
  EXPECT_EQ(files.err, "SSML markup of text file \"broken.txt\", line 2, column 15: mismatched tag\n");
  ExpectSpeech(ReadBack(work.File("prompt.wav")), 32000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_FALSE(ReadBack(work.File("broken.wav")).opened);
}
