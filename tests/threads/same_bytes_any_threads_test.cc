// Whatever the number of worker threads, both programs write the same console
// text, the same files with the same bytes, and end with the same status.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace {

// Each case runs a real program twice or more on identical input and expects the results to match,
// so no expected audio is stored here. RunWith builds a fresh directory, runs the program there
// and loads everything left behind into memory; ExpectSameRuns then compares two such snapshots.
// One suite varies only the thread count across voices, languages and input modes. The other also
// repeats the one-thread run, so a difference that comes from the run itself shows apart from one
// that comes from threading.
const char kPrompts[] =
    "Welcome to the city library.\n"
    "Your call is important to us; please hold the line.\n"
    "\n"
    "Press one for opening hours, two for renewals.\n"
    "The number you have dialled is not in service.\n"
    "Good morning.\n"
    "Thank you for calling, goodbye.\n"
    "Seven wizards quietly box under grey skies.\n"
    "Good morning.\n"
    "Please wait while we connect you to an agent.\n";

// SSML prompts: every element that splits or styles a message, another
// language's voice inside one, and a refused line.
const char kSsmlPrompts[] =
    "<speak>Press one <break time=\"500ms\"/> or two.</speak>\n"
    "<speak><s>Call <say-as interpret-as=\"telephone\">555-0123</say-as>.</s><s>Thank you.</s></speak>\n"
    "<speak><prosody rate=\"80%\" pitch=\"+2st\" volume=\"-3dB\">Slowly,</prosody> <emphasis>please</emphasis>."
    "</speak>\n"
    "<speak>Visit <sub alias=\"World Wide Web\">WWW</sub> or say <lang xml:lang=\"de\">Guten Tag</lang>.</speak>\n"
    "<speak>Broken <audio src=\"x.wav\"/></speak>\n"
    "<speak><phoneme alphabet=\"ipa\" ph=\"t\u0259\u02C8me\u026At\u0259\u028A\">tomato</phoneme> soup.</speak>\n";

// A text long enough to be cut into several pieces.
std::string Chapter() {
  std::string text;
  // Each line has 44 or 45 characters with its newline, so the 60 lines come to 10 * 44 + 50 * 45
  // = 2690 characters. The running number makes every sentence different, so pieces joined in the
  // wrong order would change the output.
  for (int i = 0; i < 60; ++i) text += "Sentence number " + std::to_string(i) + " of a rather long chapter.\n";
  return text;
}

// What one run left behind, copied out so that it outlives the run's directory. The two vectors
// run in parallel: contents[i] holds the bytes of files[i].
struct RunResult {
  ProgramRun program;
  std::vector<std::string> files;
  std::vector<std::string> contents;
};

// Runs program in a fresh directory holding the inputs, with threads workers.
RunResult RunWith(const std::string& program, const std::vector<std::string>& args, const char* threads) {
  TempDir dir;
  dir.Write("prompts.txt", kPrompts);
  dir.Write("chapter.txt", Chapter());
  // The list names one chapter twice and, between the two, a file that is never written, so the
  // runs must also agree on how a missing text is reported and on what follows it.
  dir.Write("texts.txt", "chapter.txt\nmissing.txt\nchapter.txt\n");
  dir.Write("ssml.txt", kSsmlPrompts);
  // Two paragraphs of 60 sentences each with a one-second break between them, so a long text is
  // also split around markup.
  dir.Write("ssml_chapter.txt", "<speak>\n<p>" + Chapter() + "</p><break time=\"1s\"/><p>" + Chapter() + "</p>\n</speak>\n");
  // A plain text sits between two SSML ones, so one run has to handle both kinds.
  dir.Write("ssml_texts.txt", "ssml_chapter.txt\nchapter.txt\nssml_chapter.txt\n");
  ProgramCall call;
  call.program = program;
  call.args = args;
  call.cwd = dir.path();
  // The thread count is the only thing a caller varies between the runs it compares; the program
  // and its arguments stay the same.
  call.env = {std::string("ORVTTS_THREADS=") + threads};
  call.stdinKind = StdinKind::Closed;
  RunResult run;
  run.program = RunProgram(call);
  // Listed after the program has ended, so the inputs written above are in the snapshot too, and a
  // run that altered one would differ.
  run.files = dir.List();
  for (const std::string& name : run.files) run.contents.push_back(dir.Read(name));
  return run;
}

// One command line to check. The name becomes the end of a test name, so it must be unique within
// its table and use only letters and digits.
struct Case {
  const char* name;
  bool gen7;
  std::vector<std::string> args;
};

// File arguments are relative to the run's own directory, so a new row can name only inputs that
// RunWith writes there.
const Case kCases[] = {
    {"Gen6Rms", false, {"-v", "rms", "-o", "p", "prompts.txt"}},
    {"Gen6Kal16MuLaw", false, {"-v", "kal16", "-c", "u", "-o", "p", "prompts.txt"}},
    {"Gen6KalALawRaw", false, {"-v", "kal", "-c", "a", "-e", "raw", "prompts.txt"}},
    {"Gen6Slt", false, {"-v", "slt", "-o", "p", "prompts.txt"}},
    {"Gen6Awb", false, {"-v", "awb", "-o", "p", "prompts.txt"}},
    {"Gen6Hts", false, {"-v", "slt-hts", "-c", "a", "-o", "p", "prompts.txt"}},
    {"Gen6Espeak", false, {"-v", "en-us", "-o", "p", "prompts.txt"}},
    {"Gen6TextFiles", false, {"-n", "texts.txt"}},
    {"Gen6SingleFile", false, {"-x", "chapter.txt"}},
    {"Gen6TextFilesKal16MuLaw", false, {"-n", "-v", "kal16", "-c", "u", "texts.txt"}},
    {"Gen6SingleFileKal16MuLaw", false, {"-x", "-v", "kal16", "-c", "u", "chapter.txt"}},
    {"Gen7SerevinoHts", true, {"-o", "p", "prompts.txt"}},
    {"Gen7Rms8kMuLawStereo", true, {"-v", "rms", "-f", "8000", "-c", "u", "-s", "2", "prompts.txt"}},
    {"Gen7Espeak", true, {"-v", "Serevino", "-l", "de", "-o", "d", "prompts.txt"}},
    {"Gen7TextFiles", true, {"-n", "-v", "kal16", "-f", "16000", "texts.txt"}},
    {"Gen7Kal16MuLaw", true, {"-v", "kal16", "-f", "8000", "-c", "u", "-o", "p", "prompts.txt"}},
    {"Gen7Kal16Linear32k", true, {"-v", "kal16", "-f", "32000", "-o", "p", "prompts.txt"}},
    {"Gen7KalUpStereo", true, {"-v", "kal", "-f", "22050", "-s", "2", "-o", "p", "prompts.txt"}},
    {"Gen7TextFilesResampled", true, {"-n", "-v", "rms", "-f", "11025", "texts.txt"}},
    {"Gen6SsmlRms", false, {"-v", "rms", "-o", "s", "ssml.txt"}},
    {"Gen6SsmlEspeak", false, {"-v", "en-us", "-o", "s", "ssml.txt"}},
    {"Gen7SsmlSerevino", true, {"-f", "16000", "ssml.txt"}},
    {"Gen7SsmlTextFilesKal16", true, {"-n", "-v", "kal16", "-f", "8000", "ssml_texts.txt"}},
};

// The platforms' formats, whose encoders must put nothing of the run in the
// file: no random stream serial number, no time.
const Case kFormatCases[] = {
    {"Gen6Ulaw", false, {"-v", "kal", "-f", "8000", "-c", "u", "-e", "ulaw", "-o", "p", "prompts.txt"}},
    {"Gen6Alaw", false, {"-v", "kal", "-f", "8000", "-c", "a", "-e", "alaw", "-o", "p", "prompts.txt"}},
    {"Gen6Sln", false, {"-v", "kal", "-f", "8000", "-e", "sln", "-o", "p", "prompts.txt"}},
    {"Gen6Gsm", false, {"-v", "kal", "-f", "8000", "-e", "gsm", "-o", "p", "prompts.txt"}},
    {"Gen6Wav49", false, {"-v", "kal", "-f", "8000", "-e", "wav49", "-o", "p", "prompts.txt"}},
    {"Gen6Mp3At8k", false, {"-v", "kal", "-f", "8000", "-e", "mp3", "-o", "p", "prompts.txt"}},
    {"Gen6OpusAt8k", false, {"-v", "kal", "-f", "8000", "-e", "opus", "-o", "p", "prompts.txt"}},
    {"Gen6OggAt8k", false, {"-v", "kal", "-f", "8000", "-e", "ogg", "-o", "p", "prompts.txt"}},
    {"Gen6Sln16", false, {"-v", "kal16", "-e", "sln16", "-o", "p", "prompts.txt"}},
    {"Gen6G722", false, {"-v", "kal16", "-e", "g722", "-o", "p", "prompts.txt"}},
    {"Gen6TextFilesOga", false, {"-n", "-v", "kal16", "-e", "oga", "texts.txt"}},
    {"Gen7Mp3Stereo", true, {"-v", "kal16", "-f", "44100", "-s", "2", "-e", "mp3", "-o", "p", "prompts.txt"}},
    {"Gen7OpusStereo", true, {"-v", "kal16", "-f", "48000", "-s", "2", "-e", "opus", "-o", "p", "prompts.txt"}},
    {"Gen7OggStereo", true, {"-v", "kal16", "-f", "22050", "-s", "2", "-e", "ogg", "-o", "p", "prompts.txt"}},
    {"Gen7Sln48", true, {"-v", "kal16", "-f", "48000", "-e", "sln48", "-o", "p", "prompts.txt"}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it, a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The checks do not stop at the first mismatch, so one failure shows status, messages and file
// names together.
void ExpectSameRuns(const RunResult& one, const RunResult& other) {
  EXPECT_GT(one.files.size(), 3u) << one.program.err;
  EXPECT_EQ(one.program.status, other.program.status);
  EXPECT_EQ(one.program.err, other.program.err);
  EXPECT_EQ(one.program.out, other.program.out);
  EXPECT_EQ(one.files, other.files);
  // Compared as a plain bool, because EXPECT_EQ would print whole audio files into the log on a
  // mismatch.
  EXPECT_TRUE(one.contents == other.contents) << "the files differ";
}

class SameBytesAnyThreads : public testing::TestWithParam<Case> {};

TEST_P(SameBytesAnyThreads, OneThreadAndSix) {
  const Case& c = GetParam();
  const std::string program = c.gen7 ? SBM7_PATH : SBM6_PATH;
  // C++ leaves open which argument is evaluated first; either order works, since each run has its
  // own directory.
  ExpectSameRuns(RunWith(program, c.args, "1"), RunWith(program, c.args, "6"));
}

// The generator makes names such as
// BothProgramsEveryBackend/SameBytesAnyThreads.OneThreadAndSix/Gen6Rms, so a single row can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(BothProgramsEveryBackend, SameBytesAnyThreads, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A suite of its own because its cases need a third run: a value drawn afresh by each run would
// differ even with the thread count unchanged.
class SameBytesEveryRun : public testing::TestWithParam<Case> {};

TEST_P(SameBytesEveryRun, TwiceAtOneThreadAndAtSix) {
  const Case& c = GetParam();
  const std::string program = c.gen7 ? SBM7_PATH : SBM6_PATH;
  // Kept as the reference for both comparisons, so three runs are enough.
  RunResult first = RunWith(program, c.args, "1");
  {
    // The inner block ends this trace before the next comparison; otherwise a six-thread failure
    // would carry both labels.
    SCOPED_TRACE("run again");
    ExpectSameRuns(first, RunWith(program, c.args, "1"));
  }
  SCOPED_TRACE("six threads");
  ExpectSameRuns(first, RunWith(program, c.args, "6"));
}

INSTANTIATE_TEST_SUITE_P(BothProgramsPlatformFormats, SameBytesEveryRun, testing::ValuesIn(kFormatCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
