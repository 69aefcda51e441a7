// SpeechBatchMaker6: speaks every line of a text file, or of standard input,
// into a sound file of its own (or through the sound card) with the
// generation-6 engine.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "file_name_generate.h"
#include "report.h"
#include "settings.h"

#include "engine_message.h"
#include "help6.h"
#include "input_file.h"
#include "line_ahead.h"
#include "option_list.h"
#include "option_scanner.h"
#include "option_value.h"
#include "standard_streams.h"

#include "OrvTTS6.h"

namespace {

enum {
  EXIT_DONE = 0,
  EXIT_BAD_COMMAND_LINE = -1,  // also: the input cannot be opened
  EXIT_BAD_CODING = -4,
};

// The line that follows every fatal error of the program's own.
void WriteProgramAborted() { std::fputs("Program aborted!\n", stderr); }

void SetStringDefaults(Gen6Settings* settings) {
  std::snprintf(settings->coding, sizeof settings->coding, "%s", TTS6_CODING_LINEAR);
  std::snprintf(settings->voiceName, sizeof settings->voiceName, "%s", "Narvo");
  settings->prefix[0] = '\0';
  std::snprintf(settings->extension, sizeof settings->extension, "%s", "wav");
}

void SetOtherDefaults(Gen6Settings* settings) {
  settings->inputKind = INPUT_MESSAGE;
  settings->readMode = READ_PLAIN;
  settings->verbose = true;
  settings->sampleRate = 0;
  settings->audioBoard = false;
  settings->singleFile = false;
}

// A value too long for its setting ends the run as a fatal error (the
// generation-7 program words its refusal in its own style).
bool CopySetting(char* setting, size_t size, const char* value, int letter) {
  if (CopyOptionValue(setting, size, value)) return true;
  std::fprintf(stderr, "\nFATAL ERROR: value of option -%c too long (max %d characters)\n", letter,
               static_cast<int>(size - 1));
  WriteProgramAborted();
  return false;
}

// Applies every option in command-line order. Returns false when the run
// ends here, with its status in *exitStatus.
bool ScanOptions(int argc, char* argv[], const char* optionList, Gen6Settings* settings, int* argIndex,
                 int* exitStatus) {
  const char* programName = argc > 0 ? argv[0] : "SpeechBatchMaker6";
  for (;;) {
    const char* scanned = nullptr;
    const int letter = GiveNextOpt(argc, argv, optionList, argIndex, &scanned, ScanDialect::Gen6);
    if (letter == END_OF_OPTIONS) return true;
    const char* value = scanned != nullptr ? scanned : "";
    bool copied = true;
    switch (letter) {
      case '?':
      case 'h':
        WriteHelpScreen(programName);
        *exitStatus = EXIT_DONE;
        return false;
      case 'b': settings->audioBoard = true; break;
      case 'c': copied = CopySetting(settings->coding, sizeof settings->coding, value, 'c'); break;
      case 'e': copied = CopySetting(settings->extension, sizeof settings->extension, value, 'e'); break;
      case 'f': settings->sampleRate = ReadUint32Value(value); break;
      case 'n':
        settings->inputKind = INPUT_TEXT_FILE;
        settings->readMode = READ_LINES;
        break;
      case 'o': copied = CopySetting(settings->prefix, sizeof settings->prefix, value, 'o'); break;
      case 'q': settings->verbose = false; break;
      case 'v': copied = CopySetting(settings->voiceName, sizeof settings->voiceName, value, 'v'); break;
      case 'x':
        settings->inputKind = INPUT_TEXT_FILE;
        settings->singleFile = true;
        break;
      case OPTION_VALUE_MISSING:
        usage(programName);
        std::fputs("\n", stderr);
        WriteProgramAborted();
        *exitStatus = EXIT_BAD_COMMAND_LINE;
        return false;
      default: std::fputs("Ignored\n", stderr); break;
    }
    if (!copied) {
      *exitStatus = EXIT_BAD_COMMAND_LINE;
      return false;
    }
  }
}

// Single-file mode hands the operand itself to the engine, so there must be
// one, and it must fit in the line buffer.
bool CheckSingleFileOperand(const char* operand) {
  if (operand == nullptr) {
    std::fputs("\nFATAL ERROR: option -x needs an input file name\n", stderr);
    WriteProgramAborted();
    return false;
  }
  if (std::strlen(operand) > MESSAGE_LENGTH_MAX) {
    std::fprintf(stderr, "\nFATAL ERROR: input file name too long (max %d characters)\n", MESSAGE_LENGTH_MAX);
    WriteProgramAborted();
    return false;
  }
  return true;
}

// The rates a coding takes: the one taken silently when none is given and
// forced in place of one it does not take, the other one it keeps, and the
// two warning lines naming a rate it does not take.
struct RateRule {
  uint32_t defaultRate;
  uint32_t otherRate;
  const char* wrongRateLine;
  const char* forcingLine;
};

const RateRule LAW_RATES = {8000, 8000, "\nERROR: wrong sample rate \"%u\" with A-law/Mu-law encodings.\n",
                            "Only 8000 Hz ammitted. Forcing 8000 Hz sample rate\n"};
const RateRule LINEAR_RATES = {16000, 8000, "\nERROR: wrong sample rate \"%u\" with linear encoding.\n",
                               "Ammitted values are 8000 or 16000 Hz. Forcing 16000 Hz sample rate\n"};

void SettleRate(uint32_t* sampleRate, const RateRule* rule) {
  if (*sampleRate == rule->defaultRate || *sampleRate == rule->otherRate) return;
  if (*sampleRate != 0) {
    std::fprintf(stderr, rule->wrongRateLine, static_cast<unsigned>(*sampleRate));
    std::fputs(rule->forcingLine, stderr);
  }
  *sampleRate = rule->defaultRate;
}

// Reduces coding to its one letter and the rate to one the coding takes.
// Returns false, after the fatal message, for a coding of no known kind.
bool SettleCoding(Gen6Settings* settings) {
  const int first = std::tolower(static_cast<unsigned char>(settings->coding[0]));
  const char* coding = nullptr;
  if (first == 'a') coding = TTS6_CODING_ALAW;
  if (first == 'u' || first == 'm') coding = TTS6_CODING_MULAW;
  if (first == 'l') coding = TTS6_CODING_LINEAR;
  if (coding == nullptr) {
    std::fprintf(stderr,
                 "\nFATAL ERROR: unrecognised \"%s\" encoding.\n"
                 "Only A-law, (M)u-law and liner encodings ammitted.\n",
                 settings->coding);
    WriteProgramAborted();
    return false;
  }
  std::snprintf(settings->coding, sizeof settings->coding, "%s", coding);
  SettleRate(&settings->sampleRate, first == 'l' ? &LINEAR_RATES : &LAW_RATES);
  return true;
}

// Points the engine at the line's destination, has it read the line and
// completes the file. Returns 0, or the engine's code when a destination
// cannot be set or completed; a failed read, a file whose name another run
// took meanwhile, or one that cannot replace what is at its name, is reported
// and not counted.
TTS6Status SpeakLine(TTS6Instance instance, const Gen6Settings* settings, bool fromStdin, const char* line,
                     char* outputName, uint32_t* messageNumber) {
  TTS6Status status;
  if (!settings->audioBoard) {
    if (FileNameGenerate(outputName, settings->prefix, line, settings->extension, settings->inputKind) !=
        FILE_NAME_MADE) {
      std::fputs("ERROR: output file name too long. Skipped!\n", stderr);
      ReportNextPrompt(settings, fromStdin, *messageNumber);
      return 0;
    }
    status = ttsSetAudio(instance, TTS6_AUDIO_FILE, outputName, settings->coding, 0);
    if (status != 0) {
      WriteEngineMessage(ttsGetError(instance));
      return status;
    }
  } else {
    // Until a line has been spoken the sound card may not be set up yet.
    if (*messageNumber == 1) {
      status = ttsSetAudio(instance, TTS6_AUDIO_BOARD, nullptr, settings->coding, 0);
      if (status != 0) {
        WriteEngineMessage(ttsGetError(instance));
        return status;
      }
    }
    ReportBeforeRead(settings, fromStdin, *messageNumber, line);
  }

  if (ttsRead(instance, line, settings->inputKind, settings->readMode, 0, TTS6_READ_SYNC) != 0) {
    WriteEngineMessage(ttsGetError(instance));
  } else {
    if (!settings->audioBoard) {
      status = ttsSetAudio(instance, nullptr, nullptr, nullptr, 0);
      if (status != 0) WriteEngineMessage(ttsGetError(instance));
      // Another run took the probed name meanwhile, or what is at a text
      // file's name cannot be replaced: this message is lost like a failed
      // read, and the next one has a name of its own.
      if (status == TTS6_E_NAME_TAKEN || status == TTS6_E_NOT_REPLACEABLE) {
        ReportNextPrompt(settings, fromStdin, *messageNumber);
        return 0;
      }
      if (status != 0) return status;
      ReportAfterRead(settings, fromStdin, *messageNumber, line, outputName);
    }
    ++*messageNumber;
  }
  ReportNextPrompt(settings, fromStdin, *messageNumber);
  return 0;
}

void DropRestOfLine(std::FILE* input) {
  int c;
  do {
    c = std::getc(input);
  } while (c != EOF && c != '\n');
}

// What one read of the input yields.
enum LineOutcome { LINE_READ, LINE_EMPTY, LINE_TOO_LONG, END_OF_INPUT };

// Reads the next line into line (LINE_BUFFER_SIZE bytes) and removes its line
// end; returns its LineOutcome. Of a line too long to speak the rest is
// dropped as well (generation 7 speaks a long line in pieces instead).
int ReadLine(std::FILE* input, char* line) {
  line[TOO_LONG_MARK] = '\0';
  if (std::fgets(line, LINE_BUFFER_SIZE, input) == nullptr) return END_OF_INPUT;
  // An over-long line goes whole: speaking its remainder as a message of its
  // own would produce a file nobody asked for.
  const bool tooLong = line[TOO_LONG_MARK] != '\0' && line[TOO_LONG_MARK] != '\n';
  if (tooLong) DropRestOfLine(input);
  if (line[0] == '\0' || line[0] == '\n') return LINE_EMPTY;
  if (tooLong) return LINE_TOO_LONG;
  const size_t length = std::strlen(line);
  if (line[length - 1] == '\n') line[length - 1] = '\0';
  return LINE_READ;
}

// Where the lines read ahead are announced.
struct LineAnnouncer {
  TTS6Instance instance;
  const Gen6Settings* settings;
};

void AnnounceLine(void* engine, int outcome, const char* line) {
  const LineAnnouncer* announcer = static_cast<const LineAnnouncer*>(engine);
  if (outcome != LINE_READ) return;
  ttsAnnounce(announcer->instance, line, announcer->settings->inputKind, announcer->settings->readMode);
}

// How many threads the engine synthesizes the instance's reads with; 1 where
// it cannot tell.
int SynthesisThreads(TTS6Instance instance) {
  int32_t threads = 1;
  return ttsGetSynthesisThreads(instance, &threads) == 0 ? threads : 1;
}

// Speaks every non-empty line up to the end of input. Returns 0, or the
// engine's code of a fatal destination failure.
TTS6Status RunMessageLoop(TTS6Instance instance, const Gen6Settings* settings, LineAhead* input, bool fromStdin,
                          char* line, char* outputName, uint32_t* messageNumber) {
  *messageNumber = 1;
  for (;;) {
    switch (NextLine(input, line)) {
      case END_OF_INPUT: return 0;
      case LINE_EMPTY: break;
      case LINE_TOO_LONG: ReportTooLong(settings, fromStdin, *messageNumber); break;
      case LINE_READ: {
        const TTS6Status status = SpeakLine(instance, settings, fromStdin, line, outputName, messageNumber);
        if (status != 0) return status;
        break;
      }
    }
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  CoverClosedStandardStreams();
  const char* optionList = GiveOptList();
  Gen6Settings settings;
  SetStringDefaults(&settings);
  char versionText[TTS6_VERSION_BUFFER_SIZE] = "";
  WriteBanner(versionText);
  SetOtherDefaults(&settings);

  int argIndex = 1;
  int exitStatus = EXIT_DONE;
  if (!ScanOptions(argc, argv, optionList, &settings, &argIndex, &exitStatus)) return exitStatus;

  const char* operand = argIndex < argc ? argv[argIndex] : nullptr;
  const bool fromStdin = operand == nullptr;
  std::FILE* input = fromStdin ? stdin : OpenInput(operand);
  if (input == nullptr) {
    std::fprintf(stderr, "\nFATAL ERROR: Unable to open file %s\n", operand);
    WriteProgramAborted();
    return EXIT_BAD_COMMAND_LINE;
  }
  if (settings.singleFile && !CheckSingleFileOperand(operand)) {
    CloseInput(input);
    return EXIT_BAD_COMMAND_LINE;
  }
  if (!SettleCoding(&settings)) {
    CloseInput(input);
    return EXIT_BAD_CODING;
  }

  TTS6Instance instance = nullptr;
  std::fputs("Program 1!\n", stderr);
  TTS6Status status = ttsNewInstance(&instance, nullptr, nullptr);
  std::fputs("Program 2!\n", stderr);
  if (status != 0) {
    CloseInput(input);
    return status;
  }

  TTS6Voice voice = nullptr;
  std::fputs("Voice 1!\n", stderr);
  status = ttsNewVoice(&voice, instance, settings.voiceName, settings.sampleRate, settings.coding);
  std::fputs("Voice 2!\n", stderr);
  if (status != 0) {
    std::fprintf(stderr, "\nFATAL ERROR opening %s voice\n", settings.voiceName);
    WriteEngineMessage(ttsGetError(instance));
    WriteProgramAborted();
    ttsDeleteSession(nullptr);
    CloseInput(input);
    return status;
  }

  ReportAnnouncement(&settings, fromStdin);

  char line[LINE_BUFFER_SIZE];
  char outputName[OUTPUT_NAME_SIZE];
  uint32_t messageNumber = 1;
  if (settings.singleFile) {
    std::snprintf(line, sizeof line, "%s", operand);
    status = SpeakLine(instance, &settings, fromStdin, line, outputName, &messageNumber);
  } else {
    LineAnnouncer announcer = {instance, &settings};
    LineAhead lines;
    StartLineAhead(&lines, input, sizeof line, ReadLine, END_OF_INPUT, AnnounceLine, &announcer,
                   SynthesisThreads(instance));
    status = RunMessageLoop(instance, &settings, &lines, fromStdin, line, outputName, &messageNumber);
  }

  ttsDeleteSession(nullptr);
  CloseInput(input);
  if (status != 0) return status;
  ReportSummary(&settings, messageNumber);
  return EXIT_DONE;
}
