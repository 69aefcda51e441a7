// SpeechBatchMaker7 run against the test engine: the engine calls in order,
// both output streams, the files left behind and the exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace {

// Holds all a test compares after one run: both output streams and the exit status in run, the
// engine calls in trace, and the names left in the working directory. Run7 fills it, the
// parameterised tests check it field by field against a table row, and the single tests further
// down look at selected fields. The members are values, so they stay usable after Run7's two
// directories go out of scope.
struct Outcome {
  ProgramRun run;
  std::string trace;
  std::vector<std::string> files;  // the working directory afterwards, input aside
};

// Runs the program in a fresh working directory. inputFile names the file
// that holds input; when empty, input is standard input. A redirection such
// as "> /dev/full" is applied by a shell that then becomes the program.
Outcome Run7(const std::vector<std::string>& args, const std::string& input, const std::string& inputFile,
             const std::vector<std::string>& env = {}, const std::string& redirection = "") {
  // The trace gets a directory of its own, so that it does not turn up in files as something the
  // program wrote.
  TempDir work;
  TempDir traceDir;
  // With an empty inputFile nothing is written here. InputDoesNotOpen relies on that to name an
  // operand that does not exist.
  if (!inputFile.empty()) work.Write(inputFile, input);
  ProgramCall call;
  call.program = SBM7_PATH;
  call.argv0 = "SpeechBatchMaker7";
  call.args = args;
  // The shell gets the program's path as $0 and the arguments as "$@", whose quotes keep an
  // argument with blanks in one piece. exec replaces the shell, so the status that comes back is
  // the program's own. The redirection is pasted in unquoted and is read as shell syntax.
  if (!redirection.empty()) {
    call.program = "/bin/sh";
    call.argv0 = "sh";
    call.args = {"-c", "exec \"$0\" \"$@\" " + redirection, SBM7_PATH};
    call.args.insert(call.args.end(), args.begin(), args.end());
  }
  // When the messages are in a file, standard input is left empty, so a run that read the wrong
  // source would produce no messages and fail its case.
  call.input = inputFile.empty() ? input : "";
  call.cwd = work.path();
  // LD_LIBRARY_PATH leads the loader to the test engine, and ORVTTS_TRACE tells that engine where
  // to log its calls. The caller's variables are added behind these two.
  call.env = {"LD_LIBRARY_PATH=" DOUBLE7_DIR, "ORVTTS_TRACE=" + traceDir.File("trace")};
  call.env.insert(call.env.end(), env.begin(), env.end());
  Outcome outcome;
  outcome.run = RunProgram(call);
  // Reading has to wait until RunProgram has returned, as the last engine call is logged just
  // before the program ends.
  outcome.trace = traceDir.Read("trace");
  outcome.files = work.List();
  // Takes the input file out by its exact name. With standard input the name is empty, which no
  // directory entry can equal, so nothing is removed.
  std::erase(outcome.files, inputFile);
  return outcome;
}

// The help screen as the program writes it for -h; its banner part is what
// every verbose run begins with.
const std::string& Usage() {
  // A static local, so the help run happens once per test process, at first use, and later calls
  // return the same text.
  static const std::string usage = Run7({"-h"}, "", "").run.err;
  return usage;
}

// Cuts just before the empty line ahead of "This program opens". The newline that ends the
// banner's last line stays in, and the expected error output of verbose cases continues directly
// behind it.
std::string Banner() { return Usage().substr(0, Usage().find("\nThis program opens")); }

// Turns the marks in an expected text into what the program itself printed. Both replacements are
// built on each call, so even a text without marks needs the help run.
std::string Expand(std::string text) {
  for (const auto& [mark, replacement] : {std::pair{std::string("@usage@"), Usage()},
                                          std::pair{std::string("@banner@"), Banner()}}) {
    // The search starts again at the beginning after each replacement, so a replacement must not
    // contain its own mark, or the loop would not end.
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), replacement);
  }
  return text;
}

// Trace lines of the test engine. Texts are given as the trace shows them.
const std::string kVersion = "ttsGetVersionInfo\n";
const std::string kReader = "ttsNewReader(&reader, 0)\n";
// Expected right after the reader is created in the cases that take messages from standard input,
// and in none of those that read a file. DashIsAFileName shows that "-" counts as a file here.
const std::string kEncoding = "ttsSetTextEncoding(reader, 4)\n";
const std::string kDelete = "ttsDeleteSession(NULL)\n";
// The language goes in without added quotes, so that the default reads as a null pointer in the
// trace. A caller expecting a real language supplies the quotes, as in Persona("Serevino",
// "\"it\"").
std::string Persona(const std::string& name = "Serevino", const std::string& language = "NULL") {
  return "ttsLoadPersona(reader, \"" + name + "\", " + language + ", 0)\n";
}
// The default arguments are the values expected when -f, -c and -s are not given. In the tables
// coding is 1 for -c alaw, 2 for -c u and 0 for the other values tried.
std::string SetAudio(const std::string& name, int rate = 32000, int coding = 0, int channels = 1) {
  return "ttsSetAudio(reader, \"OVTS7AudioFile\", \"" + name + "\", " + std::to_string(rate) + ", " +
         std::to_string(coding) + ", " + std::to_string(channels) + ", NULL)\n";
}
// With fileList 1, as the -n cases expect, text is the name of a text file and not the words to
// speak.
std::string Read(const std::string& text, int fileList = 0) {
  return "ttsRead(reader, \"" + text + "\", 0, " + std::to_string(fileList) + ", 0)\n";
}
// Stands directly behind the line of the call that failed, with that call's code, because the
// program asks for the error text before it does anything else with the engine.
std::string Message(int code) { return "ttsGetErrorMessage(" + std::to_string(code) + ")\n"; }
// The report for names derived from the message. Runs with a prefix print "File:" instead, so
// their cases spell the text out. The line is given raw here, while Read needs it as escaped by
// the trace: "Hi\r" here, "Hi\\r" there.
std::string Report(const std::string& name, const std::string& line) {
  return "Output File: " + name + "\nMessage: " + line + "\n\n";
}

// Expected only when the program is started with no arguments at all. A single option is enough to
// drop it and leave just the prompt.
const std::string kHint = "To display help screen, enter command: SpeechBatchMaker7 -?\n";
// Compared character for character with the program's output, spelling included, so a change to
// the wording has to be made on both sides.
const std::string kPrompt = "Enter your text messages, line by line (press CTLR-D when finished):\n";
const std::string kListPrompt = "Enter your input file list, line by line (press CTLR-D when finished):\n";

// The other cases take their banner from the program's own help output and would follow any change
// to it. This test is what pins the banner's first line and its ending.
TEST(Gen7Driver, BannerCarriesTheEngineVersion) {
  // Searching backwards from position 0 can match only at position 0, which makes this a test for
  // a prefix.
  EXPECT_EQ(Banner().rfind("--------------------- SpeechBatchMaker -------------------------\n", 0), 0u);
  EXPECT_TRUE(Banner().ends_with("\nOrvTTS7 test engine\nMultilingual Text-To-Speech Synthesis System.\n"))
      << Banner();
}

// One row: what to hand to Run7 and the exact result. The fields follow the order of the
// initialisers in the table, so a new field in the middle would shift the values of the rows.
struct DriverCase {
  std::string name;
  std::vector<std::string> args;
  std::string input;
  std::string inputFile;  // empty: standard input
  // ORVTTS_FAIL=ttsRead#2=17 makes the second ttsRead fail with code 17; without the # part the
  // function's first call fails. ORVTTS_MESSAGE sets the error text, which is otherwise the
  // function's name followed by "failed".
  std::vector<std::string> env;
  // A program that ends with -1 shows up as 255, since an exit status keeps only the low eight
  // bits.
  int status;
  std::string out;
  std::string err;  // "@banner@" and "@usage@" stand for those texts
  // The complete list of calls in order. A call that is missing, added or moved fails the case.
  std::string trace;
  // Compared in order, so names must be written in byte order: a blank sorts before a dot, which
  // puts "Hello 001.wav" ahead of "Hello.wav".
  std::vector<std::string> files;
};

// The length at which a name derived from a message is cut: 1023 letters in one message still give
// a name of 40 letters before the extension. These strings must stay above the table, because
// objects at namespace scope are initialised in the order of their definition.
const std::string a40(40, 'a');
// The rest of a line of 1500 letters once a first piece of 1023 is taken off: 1500 - 1023 = 477.
const std::string a477(477, 'a');
const std::string a1023(1023, 'a');
// The longest value accepted for -v, -l and -e is 79 characters; e80 is the shortest one refused.
const std::string e79(79, 'e');
const std::string e80(80, 'e');

// Some rows rest on exact sizes. TemplateTooLong uses a prefix of 511 characters, still allowed
// alone, and an extension of 5, together 516 against a limit of 515.
// BlankLineSpokenZeroLineSkipped passes the length 11 because its literal holds a zero byte, at
// which the string would otherwise end: three blanks, a newline, the zero byte, "zero", a newline
// and "x". PrefixWithAQuestionMark expects four question marks, the prefix's own and the three
// that the number replaces.
const DriverCase kDriverCases[] = {
    {"FileInput", {"in.txt"}, "Hello\n\nGood morning\n", "in.txt", {}, 0,
     Report("Hello.wav", "Hello") + Report("Good morning.wav", "Good morning"), "@banner@",
     kVersion + kReader + Persona() + SetAudio("Hello.wav") + Read("Hello") + SetAudio("Good morning.wav") +
         Read("Good morning") + kDelete,
     {"Good morning.wav", "Hello.wav"}},
    {"FileInputQuiet", {"-q", "in.txt"}, "Hello\n", "in.txt", {}, 0, "", "",
     kReader + Persona() + SetAudio("Hello.wav") + Read("Hello") + kDelete, {"Hello.wav"}},
    {"StdinWithoutArguments", {}, "Hello\n", "", {}, 0, Report("Hello.wav", "Hello"), "@banner@" + kHint + kPrompt,
     kVersion + kReader + kEncoding + Persona() + SetAudio("Hello.wav") + Read("Hello") + kDelete, {"Hello.wav"}},
    {"StdinWithAnOption", {"-v", "Narvo"}, "Hello\n", "", {}, 0, Report("Hello.wav", "Hello"), "@banner@" + kPrompt,
     kVersion + kReader + kEncoding + Persona("Narvo") + SetAudio("Hello.wav") + Read("Hello") + kDelete,
     {"Hello.wav"}},
    {"StdinQuiet", {"-q"}, "Hello\n", "", {}, 0, "", "",
     kReader + kEncoding + Persona() + SetAudio("Hello.wav") + Read("Hello") + kDelete, {"Hello.wav"}},
    {"StdinFileList", {"-n"}, "news.txt\n", "", {}, 0, Report("news.wav", "news.txt"), "@banner@" + kListPrompt,
     kVersion + kReader + kEncoding + Persona() + SetAudio("news.wav") + Read("news.txt", 1) + kDelete,
     {"news.wav"}},
    {"DashIsAFileName", {"-"}, "Hello\n", "-", {}, 0, Report("Hello.wav", "Hello"), "@banner@",
     kVersion + kReader + Persona() + SetAudio("Hello.wav") + Read("Hello") + kDelete, {"Hello.wav"}},
    {"ScanStopsAtTheOperand", {"in.txt", "-q", "other.txt"}, "Hello\n", "in.txt", {}, 0,
     Report("Hello.wav", "Hello"), "@banner@",
     kVersion + kReader + Persona() + SetAudio("Hello.wav") + Read("Hello") + kDelete, {"Hello.wav"}},

    // Under a prefix the engine numbers the files; a refused read uses no number.
    {"PrefixReadRefused", {"-o", "msg", "in.txt"}, "one\ntwo\nthree\n", "in.txt",
     {"ORVTTS_FAIL=ttsRead#2=17", "ORVTTS_MESSAGE=Cannot read two\n"}, 0,
     "File: msg001.wav\nMessage: one\n\nFile: msg002.wav\nMessage: three\n\n", "@banner@Cannot read two\n",
     kVersion + kReader + Persona() + SetAudio("msg???.wav") + Read("one") + Read("two") + Message(17) +
         Read("three") + kDelete,
     {"msg001.wav", "msg002.wav"}},
    // A numbered name the engine cannot replace ends the run with its code:
    // every later message would meet the same number. Without a prefix the
    // next message has a name of its own.
    {"PrefixNameNotReplaceable", {"-o", "msg", "in.txt"}, "one\ntwo\nthree\n", "in.txt",
     {"ORVTTS_FAIL=ttsRead#2=29", "ORVTTS_MESSAGE=cannot replace \"msg002.wav\": Is a directory\n"}, 29,
     "File: msg001.wav\nMessage: one\n\n", "@banner@cannot replace \"msg002.wav\": Is a directory\n",
     kVersion + kReader + Persona() + SetAudio("msg???.wav") + Read("one") + Read("two") + Message(29) + kDelete,
     {"msg001.wav"}},
    {"DerivedNameNotReplaceableGoesOn", {"-q", "in.txt"}, "one\ntwo\n", "in.txt", {"ORVTTS_FAIL=ttsRead#1=29"}, 0,
     "", "ttsRead failed\n",
     kReader + Persona() + SetAudio("one.wav") + Read("one") + Message(29) + SetAudio("two.wav") + Read("two") +
         kDelete,
     {"two.wav"}},
    {"PrefixWithFormat", {"-q", "-o", "take", "-e", "raw", "-f", "8000", "-c", "u", "-s", "2", "in.txt"},
     "one\n", "in.txt", {}, 0, "", "",
     kReader + Persona() + SetAudio("take???.raw", 8000, 2, 2) + Read("one") + kDelete, {"take001.raw"}},
    {"PrefixWithAQuestionMark", {"-o", "take?", "in.txt"}, "one\n", "in.txt", {}, 0,
     "File: take?001.wav\nMessage: one\n\n", "@banner@",
     kVersion + kReader + Persona() + SetAudio("take????.wav") + Read("one") + kDelete, {"take?001.wav"}},
    {"DerivedReadRefusedQuiet", {"-q", "in.txt"}, "one\ntwo\n", "in.txt", {"ORVTTS_FAIL=ttsRead#1=19"}, 0, "",
     "ttsRead failed\n",
     kReader + Persona() + SetAudio("one.wav") + Read("one") + Message(19) + SetAudio("two.wav") + Read("two") +
         kDelete,
     {"two.wav"}},

    // Fatal engine failures: the engine's message, its code, a release once
    // the reader exists.
    {"ReaderRefused", {"in.txt"}, "one\n", "in.txt", {"ORVTTS_FAIL=ttsNewReader=2"}, 2, "",
     "@banner@ttsNewReader failed\n", kVersion + kReader + Message(2), {}},
    {"ReaderRefusedOnStdin", {"-q"}, "one\n", "", {"ORVTTS_FAIL=ttsNewReader=2"}, 2, "",
     "ttsNewReader failed\n", kReader + Message(2), {}},
    {"PersonaRefused", {"-v", "Nobody", "in.txt"}, "one\n", "in.txt",
     {"ORVTTS_FAIL=ttsLoadPersona=4", "ORVTTS_MESSAGE=Unknown persona Nobody\n"}, 4, "",
     "@banner@Unknown persona Nobody\n", kVersion + kReader + Persona("Nobody") + Message(4) + kDelete, {}},
    {"LanguageRefused", {"-q", "-l", "xx"}, "one\n", "", {"ORVTTS_FAIL=ttsLoadPersona=5"}, 5, "",
     "ttsLoadPersona failed\n", kReader + kEncoding + Persona("Serevino", "\"xx\"") + Message(5) + kDelete, {}},
    {"TemplateRefused", {"-o", "out/msg", "in.txt"}, "one\n", "in.txt", {"ORVTTS_FAIL=ttsSetAudio=12"}, 12, "",
     "@banner@ttsSetAudio failed\n", kVersion + kReader + Persona() + SetAudio("out/msg???.wav") + Message(12) + kDelete,
     {}},
    {"DerivedNameRefusedEndsTheRun", {"-q", "in.txt"}, "a\nb\nc\n", "in.txt", {"ORVTTS_FAIL=ttsSetAudio#2=13"}, 13,
     "", "ttsSetAudio failed\n",
     kReader + Persona() + SetAudio("a.wav") + Read("a") + SetAudio("b.wav") + Message(13) + kDelete, {"a.wav"}},
    {"InputDoesNotOpen", {"missing.txt"}, "", "", {}, 255, "", "Unable to open file missing.txt\n", "", {}},

    // Help: the usage listing, status 0, whatever else was asked.
    {"HelpOption", {"-h", "in.txt"}, "one\n", "in.txt", {}, 0, "", "@usage@", kVersion, {}},
    {"HelpQuestionMarkDespiteQuiet", {"-q", "-?"}, "", "", {}, 0, "", "@usage@", kVersion, {}},
    {"HelpUnknownLetter", {"-x"}, "", "", {}, 0, "", "@usage@", kVersion, {}},
    {"HelpMissingValue", {"-v"}, "", "", {}, 0, "", "Option v requires an argument\n@usage@", kVersion, {}},

    // Input that yields no message, or odd messages.
    {"NoMessagesDerived", {"in.txt"}, "\n\n", "in.txt", {}, 0, "", "@banner@",
     kVersion + kReader + Persona() + kDelete, {}},
    {"NoMessagesPrefix", {"-q", "-o", "msg", "in.txt"}, "", "in.txt", {}, 0, "", "",
     kReader + Persona() + SetAudio("msg???.wav") + kDelete, {}},
    {"LongLineInPieces", {"in.txt"}, std::string(1500, 'a') + "\n", "in.txt", {}, 0,
     Report(a40 + ".wav", a1023) + Report(a40 + " 001.wav", a477), "@banner@",
     kVersion + kReader + Persona() + SetAudio(a40 + ".wav") + Read(a1023) + SetAudio(a40 + " 001.wav") +
         Read(a477) + kDelete,
     {a40 + " 001.wav", a40 + ".wav"}},
    {"LineOfExactly1023", {"-q", "in.txt"}, a1023 + "\nb\n", "in.txt", {}, 0, "", "",
     kReader + Persona() + SetAudio(a40 + ".wav") + Read(a1023) + SetAudio("b.wav") + Read("b") + kDelete,
     {a40 + ".wav", "b.wav"}},
    {"CarriageReturnKept", {"in.txt"}, "Hi\r\n", "in.txt", {}, 0, Report("Hi\r.wav", "Hi\r"), "@banner@",
     kVersion + kReader + Persona() + SetAudio("Hi\\r.wav") + Read("Hi\\r") + kDelete, {"Hi\r.wav"}},
    {"BlankLineSpokenZeroLineSkipped", {"-q", "in.txt"}, std::string("   \n\0zero\nx", 11), "in.txt", {}, 0, "", "",
     kReader + Persona() + SetAudio("   .wav") + Read("   ") + SetAudio("x.wav") + Read("x") + kDelete,
     {"   .wav", "x.wav"}},

    // Values that do not fit their settings, and names that do not fit.
    {"SpeakerTooLong", {"-v", e80, "in.txt"}, "one\n", "in.txt", {}, 255, "",
     "Value of option -v too long (max 79 characters)\n", "", {}},
    {"LanguageTooLong", {"-l", e80, "in.txt"}, "one\n", "in.txt", {}, 255, "",
     "Value of option -l too long (max 79 characters)\n", "", {}},
    {"ExtensionTooLong", {"-e", e80, "in.txt"}, "one\n", "in.txt", {}, 255, "",
     "Value of option -e too long (max 79 characters)\n", "", {}},
    {"PrefixTooLong", {"-o", std::string(512, 'p'), "in.txt"}, "one\n", "in.txt", {}, 255, "",
     "Value of option -o too long (max 511 characters)\n", "", {}},
    {"TemplateTooLong", {"-o", std::string(511, 'p'), "-e", "eeeee", "in.txt"}, "one\n", "in.txt", {}, 255, "",
     "Output file prefix and extension too long (max 515 characters together)\n", "", {}},
    {"ExtensionHoldingTheMarkRefusedWithPrefix", {"-o", "p", "-e", "a???.wav", "in.txt"}, "one\n", "in.txt", {}, 255,
     "", "Output file extension holds \"???\" or \"/\", refused with a prefix\n", "", {}},
    {"ExtensionHoldingASlashRefusedWithPrefix", {"-o", "p", "-e", "x/y.wav", "in.txt"}, "one\n", "in.txt", {}, 255,
     "", "Output file extension holds \"???\" or \"/\", refused with a prefix\n", "", {}},
    {"DerivedNameTooLongSkipped", {"-q", "-n", "-e", e79, "in.txt"}, std::string(502, 'n') + "\nb.txt\n", "in.txt",
     {}, 0, "", "Output file name too long, message skipped\n",
     kReader + Persona() + SetAudio("b." + e79) + Read("b.txt", 1) + kDelete, {"b." + e79}},
    {"NameHoldingTheMarkSkipped", {"-q", "-n", "in.txt"}, "what???.txt\na???b???.txt\nb.txt\n", "in.txt", {}, 0, "",
     "Output file name holds \"???\", message skipped\nOutput file name holds \"???\", message skipped\n",
     kReader + Persona() + SetAudio("b.wav") + Read("b.txt", 1) + kDelete, {"b.wav"}},
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as
// DriverCase. Failures then show the row's name instead of a dump of its bytes.
void PrintTo(const DriverCase& c, std::ostream* out) { *out << c.name; }

class Gen7DriverCase : public ::testing::TestWithParam<DriverCase> {};

// The checks are EXPECT and not ASSERT, so one failing run shows the differences in all five
// results at once.
TEST_P(Gen7DriverCase, Runs) {
  const DriverCase& c = GetParam();
  const Outcome outcome = Run7(c.args, c.input, c.inputFile, c.env);
  EXPECT_EQ(outcome.run.status, c.status);
  EXPECT_EQ(outcome.run.out, c.out);
  // Only the error output is expanded; a mark written in a row's out or trace would be compared as
  // it stands.
  EXPECT_EQ(outcome.run.err, Expand(c.err));
  EXPECT_EQ(outcome.trace, c.trace);
  EXPECT_EQ(outcome.files, c.files);
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Gen7DriverCase, ::testing::ValuesIn(kDriverCases),
                         [](const auto& info) { return info.param.name; });

// What each option hands the engine: the persona load and the destination.
struct OptionCase {
  std::string name;
  // Only the options under test. ReachesTheEngine puts -q in front and the input file behind.
  std::vector<std::string> args;
  std::string persona;
  std::string setAudio;
};

// The rates past 32 bits are picked so that plain truncation would yield a usable value:
// 4294975296 is 2^32 + 8000 and -4294959296 is -2^32 + 8000, so both would turn into 8000.
// Likewise 4294967298 channels would turn into 2. The expected values are the limits of int
// instead. The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int.
// For "16k" the number ends at the letter, which leaves 16.
const OptionCase kOptionCases[] = {
    {"Defaults", {}, Persona(), SetAudio("Hello.wav")},
    {"CodingAlaw", {"-c", "alaw"}, Persona(), SetAudio("Hello.wav", 32000, 1)},
    {"CodingU", {"-c", "u"}, Persona(), SetAudio("Hello.wav", 32000, 2)},
    {"CodingCapitalA", {"-c", "A"}, Persona(), SetAudio("Hello.wav", 32000, 0)},
    {"CodingL", {"-c", "l"}, Persona(), SetAudio("Hello.wav", 32000, 0)},
    {"CodingEmpty", {"-c", ""}, Persona(), SetAudio("Hello.wav", 32000, 0)},
    {"RateStopsAtALetter", {"-f", "16k"}, Persona(), SetAudio("Hello.wav", 16000 / 1000)},
    {"RateWithoutDigits", {"-f", "abc"}, Persona(), SetAudio("Hello.wav", 0)},
    {"RateBlankAndSign", {"-f", " +8000"}, Persona(), SetAudio("Hello.wav", 8000)},
    {"RateNegative", {"-f", "-5"}, Persona(), SetAudio("Hello.wav", -5)},
    {"RateBeyond32BitsStaysOutOfRange", {"-f", "4294975296"}, Persona(), SetAudio("Hello.wav", 2147483647)},
    {"RateBelow32BitsStaysOutOfRange", {"-f", "-4294959296"}, Persona(), SetAudio("Hello.wav", -2147483647 - 1)},
    {"ChannelsBeyond32BitsStayOutOfRange", {"-s", "4294967298"}, Persona(), SetAudio("Hello.wav", 32000, 0, 2147483647)},
    {"ChannelsTwo", {"-s", "2"}, Persona(), SetAudio("Hello.wav", 32000, 0, 2)},
    {"ChannelsOne", {"-s", "1"}, Persona(), SetAudio("Hello.wav", 32000, 0, 1)},
    {"ChannelsWithoutDigits", {"-s", "x"}, Persona(), SetAudio("Hello.wav", 32000, 0, 0)},
    {"Extension", {"-e", "raw"}, Persona(), SetAudio("Hello.raw")},
    {"EmptyExtension", {"-e", ""}, Persona(), SetAudio("Hello.")},
    {"EmptyPrefixDerives", {"-o", ""}, Persona(), SetAudio("Hello.wav")},
    {"SecondSpeakerWins", {"-v", "rms", "-v", "slt"}, Persona("slt"), SetAudio("Hello.wav")},
    {"ClusterWithValue", {"-qvNarvo"}, Persona("Narvo"), SetAudio("Hello.wav")},
    {"Language", {"-l", "it"}, Persona("Serevino", "\"it\""), SetAudio("Hello.wav")},
    {"EmptyLanguageIsMotherTongue", {"-l", ""}, Persona(), SetAudio("Hello.wav")},
    {"LongestValues", {"-v", std::string(79, 'v'), "-e", e79, "-l", std::string(79, 'l')},
     Persona(std::string(79, 'v'), "\"" + std::string(79, 'l') + "\""), SetAudio("Hello." + e79)},
};

void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }

class Gen7OptionCase : public ::testing::TestWithParam<OptionCase> {};

// Runs one message quietly, so the trace has no version call and differs between rows only in the
// persona and destination lines.
TEST_P(Gen7OptionCase, ReachesTheEngine) {
  const OptionCase& c = GetParam();
  std::vector<std::string> args = {"-q"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  // The file name must come last, because the program stops looking for options at the first
  // operand.
  args.push_back("in.txt");
  const Outcome outcome = Run7(args, "Hello\n", "in.txt");
  EXPECT_EQ(outcome.run.status, 0);
  EXPECT_EQ(outcome.run.err, "");
  EXPECT_EQ(outcome.trace, kReader + c.persona + c.setAudio + Read("Hello") + kDelete);
}

INSTANTIATE_TEST_SUITE_P(Cases, Gen7OptionCase, ::testing::ValuesIn(kOptionCases),
                         [](const auto& info) { return info.param.name; });

// Reports that cannot be written end the run with a message and -1, not 0;
// the engine is still released. Many lines fill the output buffer, so the
// loss shows, and ends the run, before the end of input.
TEST(Gen7Driver, LostReportsEndTheRunWithAMessage) {
  // Writes to /dev/full fail with "no space left", which is the failure needed here. A system
  // without a writable one cannot run this test.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::string kLost = "Unable to write to standard output: No space left on device\n";
  std::string manyLines;
  // Each line is different and gets a name of its own, so a run that missed the loss would leave
  // 500 files. The reports would add up to 22280 bytes.
  for (int n = 0; n < 500; ++n) manyLines += "line " + std::to_string(n) + "\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int status;
    bool lost;
    // An exact count, except that 0 stands for "some, but fewer than 500", since the point where
    // the loss shows depends on the size of the output buffer.
    size_t files;
  };
  // In the first row the one report is still in the buffer when the file has already been written,
  // hence one file in spite of the failure.
  const Case cases[] = {
      {"lost at the final flush", {"in.txt"}, "Hello\n", 255, true, 1},
      {"lost on the way", {"in.txt"}, manyLines, 255, true, 0},
      {"quiet writes nothing to lose", {"-q", "in.txt"}, "Hello\n", 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only standard output is redirected, so the error message still reaches the test.
    const Outcome outcome = Run7(c.args, c.input, "in.txt", {}, "> /dev/full");
    EXPECT_EQ(outcome.run.status, c.status);
    // Compares two truth values, so the quiet row also checks that the message is absent. Only the
    // ending is looked at, as the banner comes first in verbose runs.
    EXPECT_EQ(outcome.run.err.ends_with(kLost), c.lost) << outcome.run.err;
    EXPECT_TRUE(outcome.trace.ends_with(kDelete)) << outcome.trace;
    if (c.files != 0) {
      EXPECT_EQ(outcome.files.size(), c.files);
    } else {
      // At least one message was spoken before the loss showed, and the run stopped before it had
      // spoken them all.
      EXPECT_GT(outcome.files.size(), 0u);
      EXPECT_LT(outcome.files.size(), 500u);
    }
  }
}

// The first use of a name stays plain and numbering starts at 001 with the second. The count
// belongs to the name: "Other" in between does not use up a number.
TEST(Gen7Driver, RepeatedMessageGetsTheNextName) {
  const Outcome outcome = Run7({"in.txt"}, "Hello\nOther\nHello\nHello\n", "in.txt");
  EXPECT_EQ(outcome.run.out, Report("Hello.wav", "Hello") + Report("Other.wav", "Other") +
                                 Report("Hello 001.wav", "Hello") + Report("Hello 002.wav", "Hello"));
  EXPECT_EQ(outcome.files, (std::vector<std::string>{"Hello 001.wav", "Hello 002.wav", "Hello.wav", "Other.wav"}));
}

}  // namespace
