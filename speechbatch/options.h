// speechbatch's command line: GNU-style options (long names, short forms
// where usual, --help and --version) into the settings of one run.
#ifndef SPEECHBATCH_OPTIONS_H
#define SPEECHBATCH_OPTIONS_H

#include <cstdint>
#include <string>

#include "prompt_table.h"

struct Settings {
  std::string prompts;  // the table's path
  bool inputFormatGiven = false;
  TableFormat inputFormat = TableFormat::Text;
  std::string out = ".";
  std::string voice = "Serevino";
  std::string language;  // empty: each voice's mother tongue
  int32_t rate = 32000;
  std::string coding = "linear";  // "linear", "alaw", "mulaw"
  std::string format = "wav";
  int jobs = 0;  // 0: the engine's own choice
  bool update = false;
  bool force = false;
  bool prune = false;
  std::string manifest;  // empty: OUT/speechbatch.json
  std::string report;    // empty: none
  bool progress = false;  // a progress line even where standard error is no terminal
  bool quiet = false;
  bool check = false;  // refuse what a run would, speak nothing, list every row's file
};

enum class CommandLine {
  Run,
  Done,     // --help or --version was answered
  Refused,  // a usage error was written to standard error
};

// Reads argv into *settings, writing help, version or usage errors itself.
CommandLine ReadCommandLine(int argc, char* argv[], Settings* settings);

#endif
