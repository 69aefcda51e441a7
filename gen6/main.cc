// SpeechBatchMaker6: speaks every line of a text file, or of standard input,
// into a sound file of its own (or through the sound card) with the
// generation-6 engine.
#include <ctype.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "OrvTTS6.h"
#include "file_name_generate.h"
#include "help6.h"
#include "option_list.h"
#include "option_scanner.h"
#include "report.h"
#include "settings.h"

enum {
  EXIT_DONE = 0,
  EXIT_BAD_COMMAND_LINE = -1,  // also: the input cannot be opened
  EXIT_BAD_CODING = -4,
};

static void Abort(void) { fputs("Program aborted!\n", stderr); }

static void SetStringDefaults(Gen6Settings* settings) {
  snprintf(settings->coding, sizeof settings->coding, "%s", TTS6_CODING_LINEAR);
  snprintf(settings->voiceName, sizeof settings->voiceName, "%s", "Narvo");
  settings->prefix[0] = '\0';
  snprintf(settings->extension, sizeof settings->extension, "%s", "wav");
}

static void SetOtherDefaults(Gen6Settings* settings) {
  settings->inputKind = INPUT_MESSAGE;
  settings->readMode = READ_PLAIN;
  settings->verbose = true;
  settings->sampleRate = 0;
  settings->audioBoard = false;
  settings->singleFile = false;
}

// A value that does not fit is refused rather than cut: a cut name would
// silently speak with another voice or write other files.
static bool CopyValue(char* setting, size_t size, const char* value, int letter) {
  if (strlen(value) >= size) {
    fprintf(stderr, "\nFATAL ERROR: value of option -%c too long (max %d characters)\n", letter,
            (int)(size - 1));
    Abort();
    return false;
  }
  snprintf(setting, size, "%s", value);
  return true;
}

// Applies every option in command-line order. Returns false when the run
// ends here, with its status in *exitStatus.
static bool ScanOptions(int argc, char* argv[], const char* optionList, Gen6Settings* settings,
                        int* argIndex, int* exitStatus) {
  const char* programName = argc > 0 ? argv[0] : "SpeechBatchMaker6";
  for (;;) {
    const char* scanned = NULL;
    int letter = GiveNextOpt(argc, argv, optionList, argIndex, &scanned, ScanDialect::Gen6);
    if (letter == END_OF_OPTIONS) return true;
    const char* value = scanned != NULL ? scanned : "";
    bool copied = true;
    switch (letter) {
      case '?':
      case 'h':
        helpScreen(programName);
        *exitStatus = EXIT_DONE;
        return false;
      case 'b': settings->audioBoard = true; break;
      case 'c': copied = CopyValue(settings->coding, sizeof settings->coding, value, 'c'); break;
      case 'e':
        copied = CopyValue(settings->extension, sizeof settings->extension, value, 'e');
        break;
      case 'f': settings->sampleRate = (uint32_t)strtol(value, NULL, 10); break;
      case 'n':
        settings->inputKind = INPUT_TEXT_FILE;
        settings->readMode = READ_LINES;
        break;
      case 'o': copied = CopyValue(settings->prefix, sizeof settings->prefix, value, 'o'); break;
      case 'q': settings->verbose = false; break;
      case 'v':
        copied = CopyValue(settings->voiceName, sizeof settings->voiceName, value, 'v');
        break;
      case 'x':
        settings->inputKind = INPUT_TEXT_FILE;
        settings->singleFile = true;
        break;
      case ' ':
        usage(programName);
        fputs("\nProgram aborted!\n", stderr);
        *exitStatus = EXIT_BAD_COMMAND_LINE;
        return false;
      default: fputs("Ignored\n", stderr); break;
    }
    if (!copied) {
      *exitStatus = EXIT_BAD_COMMAND_LINE;
      return false;
    }
  }
}

static void CloseInput(FILE* input, bool fromStdin) {
  if (!fromStdin) fclose(input);
}

// A directory opens for reading but yields no line: it is refused as an input
// that cannot be opened, rather than read as an empty one.
static FILE* OpenInput(const char* name) {
  FILE* input = fopen(name, "r");
  struct stat info;
  if (input != NULL && fstat(fileno(input), &info) == 0 && S_ISDIR(info.st_mode)) {
    fclose(input);
    return NULL;
  }
  return input;
}

// Single-file mode hands the operand itself to the engine, so there must be
// one, and it must fit in the line buffer.
static bool CheckSingleFileOperand(const char* operand) {
  if (operand == NULL) {
    fputs("\nFATAL ERROR: option -x needs an input file name\n", stderr);
    Abort();
    return false;
  }
  if (strlen(operand) > MESSAGE_LENGTH_MAX) {
    fprintf(stderr, "\nFATAL ERROR: input file name too long (max %d characters)\n",
            MESSAGE_LENGTH_MAX);
    Abort();
    return false;
  }
  return true;
}

static void WarnRate(const char* firstLine, const char* secondLine, uint32_t rate) {
  fprintf(stderr, firstLine, (unsigned)rate);
  fputs(secondLine, stderr);
}

// Reduces coding to its one letter and the rate to one the coding allows.
// Returns false, after the fatal message, for a coding of no known kind.
static bool SettleCoding(Gen6Settings* settings) {
  const int first = tolower((unsigned char)settings->coding[0]);
  if (first == 'a' || first == 'u' || first == 'm') {
    snprintf(settings->coding, sizeof settings->coding, "%s",
             first == 'a' ? TTS6_CODING_ALAW : TTS6_CODING_MULAW);
    if (settings->sampleRate != 0 && settings->sampleRate != 8000) {
      WarnRate("\nERROR: wrong sample rate \"%u\" with A-law/Mu-law encodings.\n",
               "Only 8000 Hz ammitted. Forcing 8000 Hz sample rate\n", settings->sampleRate);
    }
    settings->sampleRate = 8000;
    return true;
  }
  if (first == 'l') {
    snprintf(settings->coding, sizeof settings->coding, "%s", TTS6_CODING_LINEAR);
    if (settings->sampleRate == 8000) return true;
    if (settings->sampleRate != 0 && settings->sampleRate != 16000) {
      WarnRate("\nERROR: wrong sample rate \"%u\" with linear encoding.\n",
               "Ammitted values are 8000 or 16000 Hz. Forcing 16000 Hz sample rate\n",
               settings->sampleRate);
    }
    settings->sampleRate = 16000;
    return true;
  }
  fprintf(stderr,
          "\nFATAL ERROR: unrecognised \"%s\" encoding.\n"
          "Only A-law, (M)u-law and liner encodings ammitted.\n",
          settings->coding);
  Abort();
  return false;
}

static void WriteEngineMessage(TTS6Instance instance) {
  const char* message = ttsGetError(instance);
  if (message != NULL) fputs(message, stderr);
}

// Points the engine at the line's destination, has it read the line and
// completes the file. Returns 0, or the engine's code when a destination
// cannot be set or completed; a failed read is reported and not counted.
static TTS6Status SpeakLine(TTS6Instance instance, const Gen6Settings* settings, bool fromStdin,
                            const char* line, char* outputName, uint32_t* messageNumber) {
  TTS6Status status;
  if (!settings->audioBoard) {
    if (FileNameGenerate(outputName, settings->prefix, line, settings->extension,
                         settings->inputKind) != FILE_NAME_MADE) {
      fputs("ERROR: output file name too long. Skipped!\n", stderr);
      ReportNextPrompt(settings, fromStdin, *messageNumber);
      return 0;
    }
    status = ttsSetAudio(instance, TTS6_AUDIO_FILE, outputName, settings->coding, 0);
    if (status != 0) {
      WriteEngineMessage(instance);
      return status;
    }
  } else {
    // Until a line has been spoken the sound card may not be set up yet.
    if (*messageNumber == 1) {
      status = ttsSetAudio(instance, TTS6_AUDIO_BOARD, NULL, settings->coding, 0);
      if (status != 0) {
        WriteEngineMessage(instance);
        return status;
      }
    }
    ReportBeforeRead(settings, fromStdin, *messageNumber, line);
  }

  if (ttsRead(instance, line, settings->inputKind, settings->readMode, 0, TTS6_READ_SYNC) != 0) {
    WriteEngineMessage(instance);
  } else {
    if (!settings->audioBoard) {
      status = ttsSetAudio(instance, NULL, NULL, NULL, 0);
      if (status != 0) {
        WriteEngineMessage(instance);
        return status;
      }
      ReportAfterRead(settings, fromStdin, *messageNumber, line, outputName);
    }
    ++*messageNumber;
  }
  ReportNextPrompt(settings, fromStdin, *messageNumber);
  return 0;
}

static void DropRestOfLine(FILE* input) {
  int c;
  do {
    c = getc(input);
  } while (c != EOF && c != '\n');
}

static void RemoveLineEnd(char* line) {
  size_t length = strlen(line);
  if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
}

// Speaks every non-empty line up to the end of input. Returns 0, or the
// engine's code of a fatal destination failure.
static TTS6Status RunMessageLoop(TTS6Instance instance, const Gen6Settings* settings, FILE* input,
                                 bool fromStdin, char* line, char* outputName,
                                 uint32_t* messageNumber) {
  *messageNumber = 1;
  for (;;) {
    line[TOO_LONG_MARK] = '\0';
    if (fgets(line, LINE_BUFFER_SIZE, input) == NULL) return 0;
    // An over-long line goes whole: speaking its remainder as a message of
    // its own would produce a file nobody asked for.
    const bool tooLong = line[TOO_LONG_MARK] != '\0' && line[TOO_LONG_MARK] != '\n';
    if (tooLong) DropRestOfLine(input);
    if (line[0] == '\0' || line[0] == '\n') continue;
    if (tooLong) {
      ReportTooLong(settings, fromStdin, *messageNumber);
      continue;
    }
    RemoveLineEnd(line);
    TTS6Status status = SpeakLine(instance, settings, fromStdin, line, outputName, messageNumber);
    if (status != 0) return status;
  }
}

int main(int argc, char* argv[]) {
  const char* optionList = GiveOptList();
  Gen6Settings settings;
  SetStringDefaults(&settings);
  char versionText[VERSION_TEXT_SIZE] = "";
  banner(versionText);
  SetOtherDefaults(&settings);

  int argIndex = 1;
  int exitStatus = EXIT_DONE;
  if (!ScanOptions(argc, argv, optionList, &settings, &argIndex, &exitStatus)) return exitStatus;

  const char* operand = argIndex < argc ? argv[argIndex] : NULL;
  const bool fromStdin = operand == NULL;
  FILE* input = fromStdin ? stdin : OpenInput(operand);
  if (input == NULL) {
    fprintf(stderr, "\nFATAL ERROR: Unable to open file %s\n", operand);
    Abort();
    return EXIT_BAD_COMMAND_LINE;
  }
  if (settings.singleFile && !CheckSingleFileOperand(operand)) {
    CloseInput(input, fromStdin);
    return EXIT_BAD_COMMAND_LINE;
  }
  if (!SettleCoding(&settings)) {
    CloseInput(input, fromStdin);
    return EXIT_BAD_CODING;
  }

  TTS6Instance instance = NULL;
  fputs("Program 1!\n", stderr);
  TTS6Status status = ttsNewInstance(&instance, NULL, NULL);
  fputs("Program 2!\n", stderr);
  if (status != 0) {
    CloseInput(input, fromStdin);
    return status;
  }

  TTS6Voice voice = NULL;
  fputs("Voice 1!\n", stderr);
  status = ttsNewVoice(&voice, instance, settings.voiceName, settings.sampleRate, settings.coding);
  fputs("Voice 2!\n", stderr);
  if (status != 0) {
    fprintf(stderr, "\nFATAL ERROR opening %s voice\n", settings.voiceName);
    WriteEngineMessage(instance);
    Abort();
    ttsDeleteSession(NULL);
    CloseInput(input, fromStdin);
    return status;
  }

  ReportAnnouncement(&settings, fromStdin);

  char line[LINE_BUFFER_SIZE];
  char outputName[OUTPUT_NAME_SIZE];
  uint32_t messageNumber = 1;
  if (settings.singleFile) {
    snprintf(line, sizeof line, "%s", operand);
    status = SpeakLine(instance, &settings, fromStdin, line, outputName, &messageNumber);
  } else {
    status = RunMessageLoop(instance, &settings, input, fromStdin, line, outputName,
                            &messageNumber);
  }

  ttsDeleteSession(NULL);
  CloseInput(input, fromStdin);
  if (status != 0) return status;
  ReportSummary(&settings, messageNumber);
  return EXIT_DONE;
}
