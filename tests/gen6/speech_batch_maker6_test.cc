// SpeechBatchMaker6 run against the generation-6 test engine: console output,
// engine calls in order, files made and exit status, one table of runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "expected_help6.h"
#include "run_program.h"
#include "temp_dir.h"

namespace {

// One run of the program as a table row. The rows are filled by position, so a new field in the
// middle would shift the values after it. The first six fields set the run up, and the last four
// are compared with what it did.
struct DriverCase {
  std::string name;
  std::vector<std::string> args;
  // With nullopt no in.txt is written, whereas an empty string still gives the run an input file,
  // one without lines.
  std::optional<std::string> inputFile;  // written as in.txt in the working directory
  std::string stdinText;
  // In ORVTTS_FAIL, "ttsRead=19" makes each ttsRead fail with code 19, and "ttsRead#2=17" only the
  // second one. Completions count as ttsSetAudio calls too, so ttsSetAudio#2 is the end of the
  // first file and #3 the destination of the second.
  std::vector<std::string> env;       // ORVTTS_FAIL, ORVTTS_MESSAGE, ...
  // Each gets the content "x" and is left out of the comparison with created, so a row can't show
  // that such a file was overwritten.
  std::vector<std::string> existing;  // files present before the run
  std::string err;                    // standard error after the banner
  // A process status keeps eight bits, so an exit value of -1 would be seen here as 255.
  int status;                         // as the shell sees it
  // Left empty for runs that must stop on their options or input file before an engine instance is
  // asked for.
  std::string trace;                  // every engine call but the first, ttsGetVersionInfo
  std::vector<std::string> created;   // files the run leaves behind, sorted
};

// Names the case instead of dumping its bytes in test listings.
void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }

// ---- Console texts ----

const std::string kTraceLines = "Program 1!\nProgram 2!\nVoice 1!\nVoice 2!\n";
// Closes the fatal errors found in options and input, and a refused voice. Runs stopped by a
// refused instance or by ttsSetAudio end without it.
const std::string kAborted = "Program aborted!\n";

// The coding text brings its own trailing blank, so "linear " gives "linear encoding." and "A-law
// " gives "A-law encoding.". Runs with -q must not print this.
std::string Announcement(const std::string& voice = "Narvo", int kilohertz = 16,
                         const std::string& coding = "linear ") {
  return "\nUsing Oravento TTS voice " + voice + " at " + std::to_string(kilohertz) + " KHz with " +
         coding + "encoding.\n";
}

const std::string kBoardNotice = "Synthesizing through the audio board (no files will be produced).\n";
const std::string kMessageHeader =
    "\nEnter your text messages (max 1024 chars), line by line (enter CTLR-D to end)\n\n";
const std::string kFileListHeader =
    "\nEnter your input file list, line by line (enter CTLR-D to end)\n\n";
// The limit is inclusive: a line of 1024 characters is spoken and one of 1025 is skipped. Under -q
// this message is dropped, while kNameTooLong is still printed.
const std::string kTooLong = "ERROR: message too long. Skipped!\n";
const std::string kNameTooLong = "ERROR: output file name too long. Skipped!\n";

// The width is a minimum, padded with blanks: 1 gives "  1" and 1000 gives "1000".
std::string Number3(int n) {
  char text[16];
  snprintf(text, sizeof text, "%3d", n);
  return text;
}

// There is no line end, because the program's input is not echoed to standard error. Whatever is
// printed next follows on the same line of the expected text.
std::string Prompt(int n, const std::string& noun = "message") {
  return Number3(n) + ") Enter " + noun + ": ";
}

// The label for text files carries two leading blanks, "  Input file", which makes it as wide as
// "Text message" so that the colons line up.
std::string OutputLines(int n, const std::string& name, const std::string& line,
                        const std::string& label = "Text message") {
  return Number3(n) + ") Output file: " + name + "\n    " + label + ": " + line + "\n";
}

// Counts the messages that succeeded, not the lines read: three lines with one failed read give 2.
// Runs on the audio board end with Reads instead.
std::string Files(int count) { return "\n" + std::to_string(count) + " message files wrote\n"; }
std::string Reads(int count) { return "\n" + std::to_string(count) + " messages read\n"; }

const std::string kDescription = kExpectedDescription6;
// Follows the description when help is asked for, with status 0. It also follows a missing option
// value or a blank option letter, and then an empty line and kAborted come after it.
const std::string kUsage =
    std::string("\nUsage is:\n\nSpeechBatchMaker6 [options] <input_file>\n\n") + kExpectedListing6;

// The max is the longest value still accepted: a voice of 79 characters passes and one of 80 is
// refused.
std::string TooLongValue(char letter, int max) {
  return "\nFATAL ERROR: value of option -" + std::string(1, letter) + " too long (max " +
         std::to_string(max) + " characters)\n" + kAborted;
}

// ---- Engine calls ----

std::string Quote(const std::string& text) {
  // Has to escape exactly as the test engine does in its trace. The message "Hi" with a carriage
  // return is expected as a backslash and an r inside the quotes.
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\r') quoted += "\\r";
    else if (c == '"' || c == '\\') quoted += std::string("\\") + c;
    else quoted += c;
  }
  return quoted + "\"";
}

const std::string kNewInstance = "ttsNewInstance(&inst, NULL, NULL)\n";

// The coding is the single letter handed to the engine, whatever spelling the user gave: "Mu-law"
// arrives as "u". The rate is in hertz here, but in kilohertz in Announcement.
std::string NewVoice(const std::string& voice = "Narvo", int rate = 16000,
                     const std::string& coding = "l") {
  return "ttsNewVoice(&voice, inst, " + Quote(voice) + ", " + std::to_string(rate) + ", " +
         Quote(coding) + ")\n";
}

// The calls of a start with default options. Constants in one source file are initialised from top
// to bottom, so kNewInstance has to stand above this line.
const std::string kOpened = kNewInstance + NewVoice();

std::string SetFile(const std::string& name, const std::string& coding = "l") {
  return "ttsSetAudio(inst, \"OrvAudioFile\", " + Quote(name) + ", " + Quote(coding) + ", 0)\n";
}

// The board has no file name, so the trace shows a bare NULL where SetFile has a quoted name.
std::string SetBoard(const std::string& coding = "l") {
  return "ttsSetAudio(inst, \"OrvAudioBoard\", NULL, " + Quote(coding) + ", 0)\n";
}

// Ends a file after a successful read. After a failed read it must not appear: the trace goes on
// with ttsGetError and then the next destination, or the end of the session.
const std::string kComplete = "ttsSetAudio(inst, NULL, NULL, NULL, 0)\n";
// Expected after a failed ttsNewVoice, ttsSetAudio or ttsRead. A failed ttsNewInstance has no such
// call, as there is no instance to ask.
const std::string kGetError = "ttsGetError(inst)\n";
// The last call of each run that got an instance, also when a later call failed. It is absent when
// the instance was refused or the options stopped the run.
const std::string kDelete = "ttsDeleteSession(NULL)\n";

// The rows use kind 1 when the text is the message itself and 2 when it is the name of a text
// file. Mode 10 goes with option -n; -x alone keeps mode 0.
std::string Read(const std::string& text, int kind = 1, int mode = 0) {
  return "ttsRead(inst, " + Quote(text) + ", " + std::to_string(kind) + ", " +
         std::to_string(mode) + ", 0, 2)\n";
}

// One message spoken into a file: destination, read, completion.
std::string Spoken(const std::string& name, const std::string& text, int kind = 1, int mode = 0) {
  // SetFile is called with its default coding, so this suits linear runs only; the Mu-law row
  // spells out its three calls.
  return SetFile(name) + Read(text, kind, mode) + kComplete;
}

// ---- Cases ----

std::vector<DriverCase> NamedFileCases() {
  // Names depend on files already there and on a counter kept through the run. With "Hi\r.wav"
  // present, the two equal messages get 001 and 002, and "last" keeps 002 although its own name is
  // free. A failed read leaves no file, so in ReadFailureNotCounted the third line takes
  // msg001.wav and number 2, which the second line had failed to use.
  return {
      {"TypicalRun", {"-o", "msg", "in.txt"}, "Hello world\nGood morning\n", "", {}, {},
       kTraceLines + Announcement() + OutputLines(1, "msg000.wav", "Hello world") +
           OutputLines(2, "msg001.wav", "Good morning") + Files(2),
       0,
       kOpened + Spoken("msg000.wav", "Hello world") + Spoken("msg001.wav", "Good morning") +
           kDelete,
       {"msg000.wav", "msg001.wav"}},
      {"TypicalRunQuiet", {"-q", "-o", "msg", "in.txt"}, "Hello world\nGood morning\n", "", {}, {},
       kTraceLines, 0,
       kOpened + Spoken("msg000.wav", "Hello world") + Spoken("msg001.wav", "Good morning") +
           kDelete,
       {"msg000.wav", "msg001.wav"}},
      {"MessageNamesSkipExistingFiles", {"in.txt"}, "Hi\r\n\nHi\r\nlast", "", {}, {"Hi\r.wav"},
       kTraceLines + Announcement() + OutputLines(1, "Hi\r001.wav", "Hi\r") +
           OutputLines(2, "Hi\r002.wav", "Hi\r") + OutputLines(3, "last002.wav", "last") +
           Files(3),
       0,
       kOpened + Spoken("Hi\r001.wav", "Hi\r") + Spoken("Hi\r002.wav", "Hi\r") +
           Spoken("last002.wav", "last") + kDelete,
       {"Hi\r001.wav", "Hi\r002.wav", "last002.wav"}},
      {"TextFileListIgnoresPrefix", {"-n", "-o", "msg", "in.txt"}, "b.txt\nc\n", "", {}, {},
       kTraceLines + Announcement() + OutputLines(1, "b.wav", "b.txt", "  Input file") +
           OutputLines(2, "c.wav", "c", "  Input file") + Files(2),
       0, kOpened + Spoken("b.wav", "b.txt", 2, 10) + Spoken("c.wav", "c", 2, 10) + kDelete,
       {"b.wav", "c.wav"}},
      {"EmptyInput", {"in.txt"}, "\n\n", "", {}, {}, kTraceLines + Announcement() + Files(0), 0,
       kOpened + kDelete, {}},
      {"OptionsAfterOperandIgnored", {"in.txt", "-q", "other.txt"}, "", "", {}, {},
       kTraceLines + Announcement() + Files(0), 0, kOpened + kDelete, {}},
      {"UnrecognisedLetterIgnored", {"-zq", "in.txt"}, "", "", {}, {},
       "\nERROR: Unrecognised option -z\nIgnored\n" + kTraceLines, 0, kOpened + kDelete, {}},
      {"ReadFailureNotCounted", {"-o", "msg", "in.txt"}, "one\ntwo\nthree\n", "",
       {"ORVTTS_FAIL=ttsRead#2=17"}, {},
       kTraceLines + Announcement() + OutputLines(1, "msg000.wav", "one") + "ttsRead failed\n" +
           OutputLines(2, "msg001.wav", "three") + Files(2),
       0,
       kOpened + Spoken("msg000.wav", "one") + SetFile("msg001.wav") + Read("two") + kGetError +
           Spoken("msg001.wav", "three") + kDelete,
       {"msg000.wav", "msg001.wav"}},
      {"EveryReadFailsStillZero", {"-q", "in.txt"}, "one\ntwo\n", "",
       {"ORVTTS_FAIL=ttsRead=19", "ORVTTS_MESSAGE=no speech\n"}, {},
       kTraceLines + "no speech\nno speech\n", 0,
       kOpened + SetFile("one.wav") + Read("one") + kGetError + SetFile("two.wav") + Read("two") +
           kGetError + kDelete,
       {}},
      {"LongLinesSkippedWhole", {"-o", "msg", "in.txt"},
       std::string(1025, 'a') + "\nshort\n" + std::string(3000, 'c') + "\n" +
           std::string(1024, 'b') + "\nend",
       "", {}, {},
       kTraceLines + Announcement() + kTooLong + OutputLines(1, "msg000.wav", "short") + kTooLong +
           OutputLines(2, "msg001.wav", std::string(1024, 'b')) +
           OutputLines(3, "msg002.wav", "end") + Files(3),
       0,
       kOpened + Spoken("msg000.wav", "short") + Spoken("msg001.wav", std::string(1024, 'b')) +
           Spoken("msg002.wav", "end") + kDelete,
       {"msg000.wav", "msg001.wav", "msg002.wav"}},
      {"LongLineQuiet", {"-q", "in.txt"}, std::string(1025, 'a') + "\n", "", {}, {}, kTraceLines,
       0, kOpened + kDelete, {}},
  };
}

// Without an operand the lines come from standard input, each asked for by a prompt unless -q is
// given. The end of input is met at one more prompt, so two messages show Prompt(3) before the
// count.
std::vector<DriverCase> StdinCases() {
  // An empty line brings no new prompt, and a failed or skipped line is asked for again under the
  // same number. A name of 520 characters plus ".wav" passes the 511 allowed for an output file;
  // so does a prefix of 508 plus "000.wav", 515 in all, though the prefix itself is a valid option
  // value.
  return {
      {"StdinMessages", {}, std::nullopt, "Hello world\n\nGood morning\n", {}, {},
       kTraceLines + Announcement() + kMessageHeader + Prompt(1) +
           "       Output file: Hello world.wav\n" + Prompt(2) +
           "       Output file: Good morning.wav\n" + Prompt(3) + Files(2),
       0,
       kOpened + Spoken("Hello world.wav", "Hello world") +
           Spoken("Good morning.wav", "Good morning") + kDelete,
       {"Good morning.wav", "Hello world.wav"}},
      {"StdinQuiet", {"-q"}, std::nullopt, "Hello world\n", {}, {}, kTraceLines, 0,
       kOpened + Spoken("Hello world.wav", "Hello world") + kDelete, {"Hello world.wav"}},
      {"StdinTextFileList", {"-n"}, std::nullopt, "a.txt\n", {}, {},
       kTraceLines + Announcement() + kFileListHeader + Prompt(1, "input file") +
           "          Output file: a.wav\n" + Prompt(2, "input file") + Files(1),
       0, kOpened + Spoken("a.wav", "a.txt", 2, 10) + kDelete, {"a.wav"}},
      {"StdinReadFailureKeepsNumber", {}, std::nullopt, "one\ntwo\n", {"ORVTTS_FAIL=ttsRead#1=17"},
       {},
       kTraceLines + Announcement() + kMessageHeader + Prompt(1) + "ttsRead failed\n" + Prompt(1) +
           "       Output file: two.wav\n" + Prompt(2) + Files(1),
       0,
       kOpened + SetFile("one.wav") + Read("one") + kGetError + Spoken("two.wav", "two") + kDelete,
       {"two.wav"}},
      {"StdinLongLine", {}, std::nullopt, std::string(1025, 'a') + "\nok\n", {}, {},
       kTraceLines + Announcement() + kMessageHeader + Prompt(1) + kTooLong + Prompt(1) +
           "       Output file: ok.wav\n" + Prompt(2) + Files(1),
       0, kOpened + Spoken("ok.wav", "ok") + kDelete, {"ok.wav"}},
      {"StdinOutputNameTooLong", {"-n"}, std::nullopt, std::string(520, 'd') + ".txt\nc.txt\n", {},
       {},
       kTraceLines + Announcement() + kFileListHeader + Prompt(1, "input file") + kNameTooLong +
           Prompt(1, "input file") + "          Output file: c.wav\n" + Prompt(2, "input file") +
           Files(1),
       0, kOpened + Spoken("c.wav", "c.txt", 2, 10) + kDelete, {"c.wav"}},
      {"OutputNameTooLongQuiet", {"-q", "-o", std::string(508, 'p')}, std::nullopt, "x\n", {}, {},
       kTraceLines + kNameTooLong, 0, kOpened + kDelete, {}},
  };
}

// On the audio board nothing is completed and no file is made. The board is chosen at the first
// message, so an empty input never reaches ttsSetAudio.
std::vector<DriverCase> SoundCardCases() {
  // The board is set before each message until one read succeeds, and not again after that. When
  // the first read fails, "two" sets it anew and prints number 1 with its empty line once more,
  // while "three" goes straight to ttsRead.
  return {
      {"BoardNamedFile", {"-b", "in.txt"}, "one\ntwo\n", "", {}, {},
       kTraceLines + Announcement() + kBoardNotice + "\n  1) Text message: one\n" +
           "  2) Text message: two\n" + Reads(2),
       0, kOpened + SetBoard() + Read("one") + Read("two") + kDelete, {}},
      {"BoardSetAgainUntilFirstSuccess", {"-b", "in.txt"}, "one\ntwo\nthree\n", "",
       {"ORVTTS_FAIL=ttsRead#1=20"}, {},
       kTraceLines + Announcement() + kBoardNotice + "\n  1) Text message: one\n" +
           "ttsRead failed\n" + "\n  1) Text message: two\n" + "  2) Text message: three\n" +
           Reads(2),
       0,
       kOpened + SetBoard() + Read("one") + kGetError + SetBoard() + Read("two") + Read("three") +
           kDelete,
       {}},
      {"BoardStdin", {"-b"}, std::nullopt, "one\ntwo\n", {}, {},
       kTraceLines + Announcement() + kBoardNotice + kMessageHeader + Prompt(1) + Prompt(2) +
           Prompt(3) + Reads(2),
       0, kOpened + SetBoard() + Read("one") + Read("two") + kDelete, {}},
      {"BoardEmptyInput", {"-b", "in.txt"}, "", "", {}, {},
       kTraceLines + Announcement() + kBoardNotice + Reads(0), 0, kOpened + kDelete, {}},
  };
}

std::vector<DriverCase> SingleFileCases() {
  // Each "./" stays in the same directory, so the path grows without ceasing to name in.txt. 509
  // pairs are 1018 characters, and with "in.txt" that makes 1024, the longest input name accepted;
  // one more pair gives 1026 and is refused.
  const std::string dots509 = [] {
    std::string s;
    for (int k = 0; k < 509; ++k) s += "./";
    return s;
  }();
  // The path of 1024 characters passes as an input name, but the output name derived from it is
  // over 511. That run opens the engine, reports the name and still ends with 0, without any
  // ttsSetAudio.
  return {
      {"SingleFile", {"-x", "in.txt"}, "text\n", "", {}, {},
       kTraceLines + Announcement() + OutputLines(1, "in.wav", "in.txt", "  Input file") +
           Files(1),
       0, kOpened + Spoken("in.wav", "in.txt", 2, 0) + kDelete, {"in.wav"}},
      {"SingleFileBoardLines", {"-n", "-b", "-x", "in.txt"}, "text\n", "", {}, {},
       kTraceLines + Announcement() + kBoardNotice + "\n  1)   Input file: in.txt\n" + Reads(1),
       0, kOpened + SetBoard() + Read("in.txt", 2, 10) + kDelete, {}},
      {"SingleFileReadFails", {"-x", "in.txt"}, "text\n", "", {"ORVTTS_FAIL=ttsRead=17"}, {},
       kTraceLines + Announcement() + "ttsRead failed\n" + Files(0), 0,
       kOpened + SetFile("in.wav") + Read("in.txt", 2) + kGetError + kDelete, {}},
      {"SingleFileWithoutOperand", {"-x"}, std::nullopt, "", {}, {},
       "\nFATAL ERROR: option -x needs an input file name\n" + kAborted, 255, "", {}},
      {"SingleFileOperandTooLong", {"-x", "./" + dots509 + "in.txt"}, "text\n", "", {}, {},
       "\nFATAL ERROR: input file name too long (max 1024 characters)\n" + kAborted, 255, "", {}},
      {"SingleFileNameTooLong", {"-q", "-x", dots509 + "in.txt"}, "text\n", "", {}, {},
       kTraceLines + kNameTooLong, 0, kOpened + kDelete, {}},
  };
}

// A refused instance, voice, destination or completion ends the run with the engine's own code as
// status. Code 27 at a completion is the exception: only that message is lost and the run ends
// with 0. A failed read does not stop a run either.
std::vector<DriverCase> FailureCases() {
  // The missing input file is paired with an invalid coding, and the message about the file is
  // expected, so the file must be opened before the coding is checked. For the lone hyphen, the
  // file named "-" holds "x" and standard input holds "stdin"; speaking "x" shows which one was
  // read.
  return {
      {"InstanceRefused", {"in.txt"}, "one\n", "", {"ORVTTS_FAIL=ttsNewInstance=3"}, {},
       "Program 1!\nProgram 2!\n", 3, kNewInstance, {}},
      {"VoiceRefused", {"-q", "-v", "Bogus", "in.txt"}, "one\n", "",
       {"ORVTTS_FAIL=ttsNewVoice=4", "ORVTTS_MESSAGE=unknown voice \"Bogus\"\n"}, {},
       kTraceLines + "\nFATAL ERROR opening Bogus voice\nunknown voice \"Bogus\"\n" + kAborted, 4,
       kNewInstance + NewVoice("Bogus") + kGetError + kDelete, {}},
      {"FileDestinationRefused", {"-o", "msg", "in.txt"}, "one\ntwo\n", "",
       {"ORVTTS_FAIL=ttsSetAudio#1=13"}, {},
       kTraceLines + Announcement() + "ttsSetAudio failed\n", 13,
       kOpened + SetFile("msg000.wav") + kGetError + kDelete, {}},
      {"CompletionRefused", {"-o", "msg", "in.txt"}, "one\ntwo\n", "",
       {"ORVTTS_FAIL=ttsSetAudio#2=15"}, {},
       kTraceLines + Announcement() + "ttsSetAudio failed\n", 15,
       kOpened + SetFile("msg000.wav") + Read("one") + kComplete + kGetError + kDelete, {}},
      // Another run took the name meanwhile: lost like a failed read, and the
      // next line probes afresh.
      {"CompletionFindsTheNameTaken", {"-o", "msg", "in.txt"}, "one\ntwo\n", "",
       {"ORVTTS_FAIL=ttsSetAudio#2=27"}, {},
       kTraceLines + Announcement() + "ttsSetAudio failed\n" + OutputLines(1, "msg000.wav", "two") +
           Files(1),
       0, kOpened + SetFile("msg000.wav") + Read("one") + kComplete + kGetError + Spoken("msg000.wav", "two") +
           kDelete,
       {"msg000.wav"}},
      {"SingleFileFindsTheNameTaken", {"-x", "in.txt"}, "text\n", "", {"ORVTTS_FAIL=ttsSetAudio#2=27"}, {},
       kTraceLines + Announcement() + "ttsSetAudio failed\n" + Files(0), 0,
       kOpened + SetFile("in.wav") + Read("in.txt", 2) + kComplete + kGetError + kDelete, {}},
      {"LaterFileDestinationRefused", {}, std::nullopt, "one\ntwo\n",
       {"ORVTTS_FAIL=ttsSetAudio#3=12"}, {},
       kTraceLines + Announcement() + kMessageHeader + Prompt(1) + "       Output file: one.wav\n" +
           Prompt(2) + "ttsSetAudio failed\n",
       12, kOpened + Spoken("one.wav", "one") + SetFile("two.wav") + kGetError + kDelete,
       {"one.wav"}},
      {"SoundCardRefused", {"-b", "in.txt"}, "one\n", "", {"ORVTTS_FAIL=ttsSetAudio=20"}, {},
       kTraceLines + Announcement() + kBoardNotice + "ttsSetAudio failed\n", 20,
       kOpened + SetBoard() + kGetError + kDelete, {}},
      {"SingleFileDestinationRefused", {"-x", "in.txt"}, "text\n", "",
       {"ORVTTS_FAIL=ttsSetAudio=9"}, {}, kTraceLines + Announcement() + "ttsSetAudio failed\n",
       9, kOpened + SetFile("in.wav") + kGetError + kDelete, {}},
      {"InputCannotBeOpened", {"-c", "x", "missing.txt"}, std::nullopt, "", {}, {},
       "\nFATAL ERROR: Unable to open file missing.txt\n" + kAborted, 255, "", {}},
      {"LoneHyphenIsAFile", {"-q", "-"}, std::nullopt, "stdin\n", {}, {"-"}, kTraceLines, 0,
       kOpened + Spoken("x.wav", "x") + kDelete, {"x.wav"}},
  };
}

// Options are handled in order. "-?" ends the run with help before the "-v" behind it can be
// missed for its value, but after "-v" the same "-?" is taken as a voice name.
std::vector<DriverCase> OptionCases() {
  // An unknown -h is reported and then treated as a request for help, unlike -z above, which is
  // reported and ignored. A blank as option letter is fatal. Rows without messages still open the
  // engine, which shows the values it was given.
  return {
      {"Help", {"-?", "-v"}, std::nullopt, "", {}, {}, kDescription + kUsage, 0, "", {}},
      {"HelpAfterUnrecognisedH", {"-h"}, std::nullopt, "", {}, {},
       "\nERROR: Unrecognised option -h\n" + kDescription + kUsage, 0, "", {}},
      {"ValueTakesTheNextArgument", {"-q", "-v", "-?"}, std::nullopt, "", {}, {}, kTraceLines, 0,
       kNewInstance + NewVoice("-?") + kDelete, {}},
      {"MissingValue", {"-q", "-v"}, std::nullopt, "", {}, {},
       "\nFATAL ERROR: Option -v requires an argument\n" + kUsage + "\n" + kAborted, 255, "", {}},
      {"BlankLetter", {"-q "}, std::nullopt, "", {}, {},
       "\nERROR: Unrecognised option - \n" + kUsage + "\n" + kAborted, 255, "", {}},
      {"VoiceAtItsLimit", {"-q", "-v", std::string(79, 'v')}, std::nullopt, "", {}, {},
       kTraceLines, 0, kNewInstance + NewVoice(std::string(79, 'v')) + kDelete, {}},
      {"VoiceTooLong", {"-v", std::string(80, 'v')}, std::nullopt, "", {}, {},
       TooLongValue('v', 79), 255, "", {}},
      {"CodingTooLong", {"-c", "l" + std::string(79, 'x')}, std::nullopt, "", {}, {},
       TooLongValue('c', 79), 255, "", {}},
      {"ExtensionTooLong", {"-e", std::string(80, 'e')}, std::nullopt, "", {}, {},
       TooLongValue('e', 79), 255, "", {}},
      {"PrefixTooLong", {"-o", std::string(512, 'p')}, std::nullopt, "", {}, {},
       TooLongValue('o', 511), 255, "", {}},
      {"PrefixAndExtension", {"-q", "-o", "out", "-e", "raw"}, std::nullopt, "hi\n", {}, {},
       kTraceLines, 0, kOpened + Spoken("out000.raw", "hi") + kDelete, {"out000.raw"}},
  };
}

// Coding letters and sample rates, with the warnings and the values handed to
// the engine.
std::vector<DriverCase> CodingCases() {
  const std::string lawWarning = "Only 8000 Hz ammitted. Forcing 8000 Hz sample rate\n";
  const std::string linearWarning =
      "Ammitted values are 8000 or 16000 Hz. Forcing 16000 Hz sample rate\n";
  // Builds a row for a run without messages, where only the warning and the rate and letter given
  // to ttsNewVoice matter. The warning is expected before kTraceLines and in spite of -q.
  auto quietRun = [](std::string name, std::vector<std::string> args, std::string warning,
                     int rate, std::string coding) {
    // The list is a copy, so the switch can be put in front of the row's own options.
    args.insert(args.begin(), "-q");
    return DriverCase{name, args, std::nullopt, "", {}, {}, warning + kTraceLines, 0,
                      kNewInstance + NewVoice("Narvo", rate, coding) + kDelete, {}};
  };
  // A-law and Mu-law run at 8000 Hz, also when no rate is given. Rates beyond 32 bits are held at
  // the limit, not wrapped: 4294975296 is 2^32 + 8000 and would wrap to a valid 8000, but must be
  // named as 4294967295. Likewise -4294959296 is held at the lowest 32-bit value, shown unsigned
  // as 2147483648. "abc" gives no number and leaves the default without a warning, and " +8000Hz"
  // is read as 8000.
  return {
      {"MuLawSpoken", {"-c", "Mu-law", "in.txt"}, "hi\n", "", {}, {},
       kTraceLines + Announcement("Narvo", 8, "Mu-law ") + OutputLines(1, "hi.wav", "hi") +
           Files(1),
       0,
       kNewInstance + NewVoice("Narvo", 8000, "u") + SetFile("hi.wav", "u") + Read("hi") +
           kComplete + kDelete,
       {"hi.wav"}},
      {"ALawAnnounced", {"-c", "A", "in.txt"}, "", "", {}, {},
       kTraceLines + Announcement("Narvo", 8, "A-law ") + Files(0), 0,
       kNewInstance + NewVoice("Narvo", 8000, "a") + kDelete, {}},
      quietRun("ALaw16000Forced", {"-c", "alaw", "-f", "16000"},
               "\nERROR: wrong sample rate \"16000\" with A-law/Mu-law encodings.\n" + lawWarning,
               8000, "a"),
      quietRun("MuLawOddRateForced", {"-c", "ulaw", "-f", "11025"},
               "\nERROR: wrong sample rate \"11025\" with A-law/Mu-law encodings.\n" + lawWarning,
               8000, "u"),
      quietRun("MLetterIsMuLaw8000", {"-c", "M", "-f", "8000"}, "", 8000, "u"),
      quietRun("Linear8000Kept", {"-c", "L", "-f", "8000"}, "", 8000, "l"),
      quietRun("Linear16000Kept", {"-c", "linear", "-f", "16000"}, "", 16000, "l"),
      quietRun("LinearOddRateForced", {"-f", "22050"},
               "\nERROR: wrong sample rate \"22050\" with linear encoding.\n" + linearWarning,
               16000, "l"),
      quietRun("NegativeRateUnsigned", {"-f", "-1"},
               "\nERROR: wrong sample rate \"4294967295\" with linear encoding.\n" + linearWarning,
               16000, "l"),
      quietRun("RateBeyond32BitsNamed", {"-f", "4294975296"},
               "\nERROR: wrong sample rate \"4294967295\" with linear encoding.\n" + linearWarning, 16000, "l"),
      quietRun("RateBelow32BitsNamed", {"-c", "u", "-f", "-4294959296"},
               "\nERROR: wrong sample rate \"2147483648\" with A-law/Mu-law encodings.\n" + lawWarning, 8000, "u"),
      quietRun("RateWithoutDigits", {"-f", "abc"}, "", 16000, "l"),
      quietRun("RateParsedLikeStrtol", {"-c", "a", "-f", " +8000Hz"}, "", 8000, "a"),
      {"CodingUnrecognised", {"-q", "-c", "x"}, std::nullopt, "", {}, {},
       "\nFATAL ERROR: unrecognised \"x\" encoding.\n"
       "Only A-law, (M)u-law and liner encodings ammitted.\n" +
           kAborted,
       252, "", {}},
      {"CodingEmpty", {"-c", ""}, std::nullopt, "", {}, {},
       "\nFATAL ERROR: unrecognised \"\" encoding.\n"
       "Only A-law, (M)u-law and liner encodings ammitted.\n" +
           kAborted,
       252, "", {}},
  };
}

// The number field grows past three digits: the thousandth prompt.
DriverCase ThousandthPrompt() {
  // Starts with the texts and calls that come before the first message; the loop appends the rest.
  // The board is used so that no files are made and nothing is printed between the prompts.
  DriverCase run{"ThousandthPrompt", {"-b"}, std::nullopt, "", {}, {},
                 kTraceLines + Announcement() + kBoardNotice + kMessageHeader, 0,
                 kOpened + SetBoard(), {}};
  for (int n = 1; n <= 999; ++n) {
    run.stdinText += "m\n";
    run.err += Prompt(n);
    run.trace += Read("m");
  }
  // The thousandth prompt meets the end of input, so 999 messages are counted. It is written out
  // in full, so the expected text does not depend on how Number3 treats four digits.
  run.err += "1000) Enter message: " + Reads(999);
  run.trace += kDelete;
  return run;
}

// The names of the rows become test names, so they must differ across all groups and hold only
// letters, digits and underscores.
std::vector<DriverCase> AllCases() {
  std::vector<DriverCase> all;
  for (auto group : {NamedFileCases(), StdinCases(), SoundCardCases(), SingleFileCases(),
                     FailureCases(), OptionCases(), CodingCases()}) {
    all.insert(all.end(), group.begin(), group.end());
  }
  all.push_back(ThousandthPrompt());
  return all;
}

// The banner belongs to the front end; checks its frame and returns what follows.
std::string AfterBanner(const std::string& err) {
  const std::string separator = "--------------------- SpeechBatchMaker -----------------------\n";
  const std::string version = "OrvTTS6 test engine\nMultilingual Text-To-Speech Synthesis System.\n";
  EXPECT_EQ(err.compare(0, separator.size(), separator), 0) << err;
  // The line after the separator is passed over without a check; only its end is needed to find
  // the version text.
  size_t noticeEnd = err.find('\n', separator.size());
  // Without this return, adding 1 to npos would wrap to 0 and the version would be looked for at
  // the start. Returning the whole output lets the caller's comparison show it.
  if (noticeEnd == std::string::npos) return err;
  EXPECT_EQ(err.compare(noticeEnd + 1, version.size(), version), 0) << err;
  // The checks above do not leave the function when they fail. The start is therefore held within
  // the text, because substr throws when it lies past the end.
  return err.substr(std::min(err.size(), noticeEnd + 1 + version.size()));
}

class SpeechBatchMaker6Run : public testing::TestWithParam<DriverCase> {};

// Runs the program once in a fresh directory and compares status, both output streams, the engine
// trace and the new files. These are EXPECT checks, so one failing row shows all its differences
// together.
TEST_P(SpeechBatchMaker6Run, WritesCallsAndFiles) {
  const DriverCase& c = GetParam();
  TempDir work;
  // The trace has a directory of its own, so that it does not turn up among the files the run
  // created.
  TempDir traceDir;
  if (c.inputFile) work.Write("in.txt", *c.inputFile);
  for (const std::string& name : c.existing) work.Write(name, "x");

  ProgramCall call;
  call.program = SBM6_PATH;
  call.argv0 = "SpeechBatchMaker6";
  call.args = c.args;
  call.input = c.stdinText;
  call.cwd = work.path();
  // The library path makes the loader find the test engine in DOUBLE6_DIR first. The literal and
  // the macro are joined by the compiler, so the macro must itself be a string literal.
  call.env = {"LD_LIBRARY_PATH=" DOUBLE6_DIR, "ORVTTS_TRACE=" + traceDir.File("trace")};
  call.env.insert(call.env.end(), c.env.begin(), c.env.end());
  ProgramRun run = RunProgram(call);

  EXPECT_EQ(run.status, c.status);
  // Prompts, messages and errors are all expected on standard error.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(AfterBanner(run.err), c.err);
  // The version call is added here, not in the rows, because it comes first even in runs that stop
  // on a bad option.
  EXPECT_EQ(traceDir.Read("trace"), "ttsGetVersionInfo\n" + c.trace);

  std::vector<std::string> created;
  for (const std::string& name : work.List()) {
    // The input file and the files put there beforehand are not products of the run. in.txt is
    // passed over even in rows that do not write it.
    bool before = name == "in.txt" ||
                  std::find(c.existing.begin(), c.existing.end(), name) != c.existing.end();
    if (!before) created.push_back(name);
  }
  // The order counts in this comparison, so each row lists its files as List returns them: "Good
  // morning.wav" before "Hello world.wav".
  EXPECT_EQ(created, c.created);
}

INSTANTIATE_TEST_SUITE_P(Runs, SpeechBatchMaker6Run, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<DriverCase>& info) {
                           return info.param.name;
                         });

}  // namespace
