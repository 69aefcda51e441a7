// The run settings of SpeechBatchMaker6 and the sizes of the buffers that main owns.
#ifndef SBM_GEN6_SETTINGS_H
#define SBM_GEN6_SETTINGS_H

#include <cstdint>

enum {
  SHORT_SETTING_SIZE = 80,    // voiceName, coding, extension: 79 characters
  PREFIX_SIZE = 512,          // prefix: 511 characters
  MESSAGE_LENGTH_MAX = 1024,  // longest message a line may hold
  LINE_BUFFER_SIZE = 1026,    // one read takes up to 1025 characters
  TOO_LONG_MARK = 1024,       // written by a read only when the line exceeds MESSAGE_LENGTH_MAX
};

// inputKind values, as handed to the engine with every read.
enum { INPUT_MESSAGE = 1, INPUT_TEXT_FILE = 2 };

// readMode values.
enum { READ_PLAIN = 0, READ_LINES = 10 };

// Everything the command line decides for one run.
struct Gen6Settings {
  char voiceName[SHORT_SETTING_SIZE];
  char coding[SHORT_SETTING_SIZE];  // one lower-case letter once validated
  uint32_t sampleRate;              // Hz; 0 until given or settled
  char prefix[PREFIX_SIZE];
  char extension[SHORT_SETTING_SIZE];
  int inputKind;
  int readMode;
  bool verbose;
  bool audioBoard;
  bool singleFile;
};

#endif
