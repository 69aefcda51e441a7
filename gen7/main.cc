// SpeechBatchMaker7: has the generation-7 engine speak every line of its input
// into a sound file of its own, and reports each file on standard output.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "file_name.h"

#include "engine_message.h"
#include "help7.h"
#include "input_file.h"
#include "line_ahead.h"
#include "option_list.h"
#include "option_scanner.h"
#include "option_value.h"
#include "ssml_words.h"
#include "standard_streams.h"

#include "OrvTTS7.h"

namespace {

enum {
  EXIT_DONE = 0,
  EXIT_FAILED = -1,  // a value refused, an input that does not open, reports that cannot be written
};

// What SpeakLines returns when standard output failed: no engine code is negative.
const TTS7Status REPORTS_LOST = -1;

enum {
  LINE_SIZE = 1024,        // one read takes at most 1023 characters
  SHORT_SETTING_SIZE = 80,  // speaker, language, extension: 79 characters
  PREFIX_SIZE = 512,        // 511 characters
};

// The settings of one run, from the defaults and the command line.
struct Gen7Settings {
  int32_t sampleRate;
  int32_t coding;    // TTS7_CODING_*
  int32_t channels;
  int32_t fileList;  // 1: every line names a text file
  bool verbose;      // banner, prompt and per-message report
  char speakerName[SHORT_SETTING_SIZE];
  char language[SHORT_SETTING_SIZE];  // empty: the speaker's mother tongue
  char prefix[PREFIX_SIZE];           // empty: names derived from each message
  char extension[SHORT_SETTING_SIZE];
};

enum OptionOutcome { OPTION_APPLIED, OPTION_HELP, OPTION_REFUSED };

// A value too long for its setting ends the run with a bare one-line message
// (the generation-6 program words it as a fatal error of its own style).
bool CopySetting(char* setting, size_t size, const char* value, int letter) {
  if (CopyOptionValue(setting, size, value)) return true;
  std::fprintf(stderr, "Value of option -%c too long (max %zu characters)\n", letter, size - 1);
  return false;
}

void SetDefaults(Gen7Settings* settings) {
  settings->sampleRate = 32000;
  settings->coding = TTS7_CODING_LINEAR;
  settings->channels = 1;
  settings->fileList = 0;
  settings->verbose = true;
  std::strcpy(settings->speakerName, "Serevino");
  settings->language[0] = '\0';
  settings->prefix[0] = '\0';
  std::strcpy(settings->extension, "wav");
}

int32_t CodingOf(const char* value) {
  if (value[0] == 'a') return TTS7_CODING_ALAW;
  if (value[0] == 'u') return TTS7_CODING_MULAW;
  return TTS7_CODING_LINEAR;
}

OptionOutcome ApplyOption(Gen7Settings* settings, int letter, const char* optionValue) {
  const char* value = optionValue != nullptr ? optionValue : "";
  bool copied = true;
  switch (letter) {
    case 'q': settings->verbose = false; break;
    case 'n': settings->fileList = 1; break;
    case 'v': copied = CopySetting(settings->speakerName, sizeof settings->speakerName, value, letter); break;
    case 'l': copied = CopySetting(settings->language, sizeof settings->language, value, letter); break;
    case 'c': settings->coding = CodingOf(value); break;
    case 'f': settings->sampleRate = ReadInt32Value(value); break;
    case 's': settings->channels = ReadInt32Value(value); break;
    case 'o': copied = CopySetting(settings->prefix, sizeof settings->prefix, value, letter); break;
    case 'e': copied = CopySetting(settings->extension, sizeof settings->extension, value, letter); break;
    default: return OPTION_HELP;  // -h, and '?' for an unknown letter or a missing value
  }
  return copied ? OPTION_APPLIED : OPTION_REFUSED;
}

// Applies every option in command-line order. Returns false when the run
// ends here, with its status in *exitStatus.
bool ScanOptions(int argc, char* argv[], const char* optionList, Gen7Settings* settings, int* argIndex,
                 int* exitStatus) {
  for (;;) {
    const char* value = nullptr;
    const int letter = GiveNextOpt(argc, argv, optionList, argIndex, &value, ScanDialect::Gen7);
    if (letter == END_OF_OPTIONS) return true;
    const OptionOutcome outcome = ApplyOption(settings, letter, value);
    if (outcome == OPTION_HELP) {
      usage(argv[0]);
      *exitStatus = EXIT_DONE;
      return false;
    }
    if (outcome == OPTION_REFUSED) {
      *exitStatus = EXIT_FAILED;
      return false;
    }
  }
}

// A fatal engine failure once the reader exists: report, release, close.
int Abandon(TTS7Status status, std::FILE* input) {
  WriteEngineMessage(ttsGetErrorMessage(status));
  ttsDeleteSession(nullptr);
  CloseInput(input);
  return status;
}

TTS7Status SetDestination(TTS7Reader reader, const Gen7Settings* settings, const char* name) {
  return ttsSetAudio(reader, TTS7_AUDIO_FILE, name, settings->sampleRate, settings->coding, settings->channels,
                     nullptr);
}

// What one read of the input yields.
enum LineOutcome { LINE_READ, LINE_SSML_TOO_LONG, END_OF_INPUT };

// Whether the line being read goes on past what was read of it: the newline
// that ends it right there is taken as read.
bool LineGoesOn(std::FILE* input) {
  const int c = std::getc(input);
  if (c == EOF || c == '\n') return false;
  std::ungetc(c, input);
  return true;
}

void DropRestOfLine(std::FILE* input) {
  int c;
  do {
    c = std::getc(input);
  } while (c != EOF && c != '\n');
}

// Reads the next non-empty line into line (LINE_SIZE bytes) and removes its
// line end; returns its LineOutcome. A read error ends the input alike. A
// longer line comes in pieces, each a message (generation 6 skips it whole),
// except an SSML line, which goes whole: its pieces would have their markup
// cut and read aloud.
int ReadLine(std::FILE* input, char* line) {
  while (std::fgets(line, LINE_SIZE, input) != nullptr) {
    if (line[0] == '\0' || line[0] == '\n') continue;
    const size_t length = std::strlen(line);
    if (line[length - 1] == '\n') {
      line[length - 1] = '\0';
    } else if (length == LINE_SIZE - 1 && IsSsmlMessage(line) && LineGoesOn(input)) {
      DropRestOfLine(input);
      return LINE_SSML_TOO_LONG;
    }
    return LINE_READ;
  }
  return END_OF_INPUT;
}

// Where the lines read ahead are announced.
struct LineAnnouncer {
  TTS7Reader reader;
  int32_t fileList;
};

void AnnounceLine(void* engine, int outcome, const char* line) {
  const LineAnnouncer* announcer = static_cast<const LineAnnouncer*>(engine);
  if (outcome == LINE_READ) ttsAnnounce(announcer->reader, line, 0, announcer->fileList);
}

// How many threads the engine synthesizes the reader's reads with; 1 where
// it cannot tell.
int SynthesisThreads(TTS7Reader reader) {
  int32_t threads = 1;
  return ttsGetSynthesisThreads(reader, &threads) == 0 ? threads : 1;
}

// A report that cannot be written ends the run, with this message: the run
// would otherwise end as a success with its files unaccounted for.
void WriteReportsLost() { std::fprintf(stderr, "Unable to write to standard output: %s\n", std::strerror(errno)); }

// Speaks every non-empty line. Returns 0 at the end of input, the code of a
// destination the engine refused (a numbered name it cannot replace among
// them), or REPORTS_LOST; either ends the run.
TTS7Status SpeakLines(TTS7Reader reader, const Gen7Settings* settings, std::FILE* input, char* outputName) {
  const bool withPrefix = settings->prefix[0] != '\0';
  char line[LINE_SIZE];
  LineAnnouncer announcer = {reader, settings->fileList};
  LineAhead lines;
  StartLineAhead(&lines, input, sizeof line, ReadLine, END_OF_INPUT, AnnounceLine, &announcer,
                 SynthesisThreads(reader));
  int32_t fileNumber = 0;
  for (;;) {
    const int outcome = NextLine(&lines, line);
    if (outcome == END_OF_INPUT) break;
    if (outcome == LINE_SSML_TOO_LONG) {
      std::fprintf(stderr, "SSML line longer than %d characters, skipped\n", LINE_SIZE - 1);
      continue;
    }
    if (!withPrefix) {
      const int naming = FileNameDerive(outputName, line, settings->fileList, settings->extension);
      if (naming == FILE_NAME_TOO_LONG) std::fputs("Output file name too long, message skipped\n", stderr);
      if (naming == FILE_NAME_HOLDS_MARK) std::fputs("Output file name holds \"???\", message skipped\n", stderr);
      if (naming != FILE_NAME_MADE) continue;
      const TTS7Status status = SetDestination(reader, settings, outputName);
      if (status != 0) return status;
    }

    const TTS7Status status = ttsRead(reader, line, 0, settings->fileList, 0);
    if (status != 0) {
      // The engine numbers the template's files: every later message would
      // meet the same number, and skipping it would make the reports name
      // the wrong files. The caller writes the message of what ends the run.
      if (withPrefix && status == TTS7_E_NOT_REPLACEABLE) return status;
      WriteEngineMessage(ttsGetErrorMessage(status));
      continue;
    }
    if (withPrefix) ++fileNumber;
    if (!settings->verbose) continue;
    if (withPrefix) {
      std::printf("File: %s%03d.%s\n", settings->prefix, fileNumber, settings->extension);
    } else {
      std::printf("Output File: %s\n", outputName);
    }
    std::printf("Message: %s\n\n", line);
    if (std::ferror(stdout)) {
      WriteReportsLost();
      return REPORTS_LOST;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  CoverClosedStandardStreams();
  Gen7Settings settings;
  SetDefaults(&settings);
  const char* optionList = GiveOptList();

  int argIndex = 1;
  int exitStatus = EXIT_DONE;
  if (!ScanOptions(argc, argv, optionList, &settings, &argIndex, &exitStatus)) return exitStatus;

  // Under a prefix the whole run has one destination; a template that does
  // not fit is refused before anything else happens.
  char outputName[OUTPUT_NAME_SIZE] = "";
  const bool withPrefix = settings.prefix[0] != '\0';
  const int naming = withPrefix ? FileNameTemplate(outputName, settings.prefix, settings.extension) : FILE_NAME_MADE;
  if (naming == FILE_NAME_TOO_LONG) {
    std::fputs("Output file prefix and extension too long (max 515 characters together)\n", stderr);
    return EXIT_FAILED;
  }
  if (naming == FILE_NAME_BAD_EXTENSION) {
    std::fputs("Output file extension holds \"???\" or \"/\", refused with a prefix\n", stderr);
    return EXIT_FAILED;
  }

  std::FILE* input = stdin;
  if (argIndex < argc) {
    input = OpenInput(argv[argIndex]);
    if (input == nullptr) {
      std::fprintf(stderr, "Unable to open file %s\n", argv[argIndex]);
      return EXIT_FAILED;
    }
  }

  if (settings.verbose) {
    logo();
    if (input == stdin) {
      if (argc == 1) std::fprintf(stderr, "To display help screen, enter command: %s -?\n", argv[0]);
      std::fprintf(stderr, "Enter your %s, line by line (press CTLR-%c when finished):\n",
                   settings.fileList ? "input file list" : "text messages", 'D');
    }
  }

  TTS7Reader reader = nullptr;
  TTS7Status status = ttsNewReader(&reader, 0);
  if (status != 0) {
    WriteEngineMessage(ttsGetErrorMessage(status));
    CloseInput(input);
    return status;
  }
  if (input == stdin) ttsSetTextEncoding(reader, TTS7_TEXT_CONSOLE);

  const char* language = settings.language[0] != '\0' ? settings.language : nullptr;
  status = ttsLoadPersona(reader, settings.speakerName, language, 0);
  if (status != 0) return Abandon(status, input);

  if (withPrefix) {
    status = SetDestination(reader, &settings, outputName);
    if (status != 0) return Abandon(status, input);
  }

  status = SpeakLines(reader, &settings, input, outputName);
  if (status != 0 && status != REPORTS_LOST) return Abandon(status, input);

  ttsDeleteSession(nullptr);
  CloseInput(input);
  if (status == REPORTS_LOST) return EXIT_FAILED;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    WriteReportsLost();
    return EXIT_FAILED;
  }
  return EXIT_DONE;
}
