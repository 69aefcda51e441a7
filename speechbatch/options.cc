/*
 * Turns the argument vector into the settings of one run in a single getopt_long pass that stores
 * each option as it is met, so a repeated option keeps its last value. Numbers and fixed spellings
 * go through small readers that only say whether they succeeded; the loop then words the refusal
 * and returns. The table format and the manifest path depend on other words of the command line,
 * so they are settled after the loop. On any result but Run the settings may be half filled.
 */
#include "options.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kProgram = "speechbatch";

// These start at 256 because getopt_long returns short options as character codes, which end at
// 255; 'v' is 118, so the two ranges cannot meet in the switch.
enum LongOnly {
  OPT_FORCE = 256,
  OPT_PRUNE,
  OPT_MANIFEST,
  OPT_REPORT,
  OPT_INPUT_FORMAT,
  OPT_PROGRESS,
  OPT_CHECK,
};

// An option with a short form returns that letter, so both spellings reach the same case. The null
// third member makes getopt_long return the fourth value instead of storing it. It also accepts
// unambiguous prefixes (--pru for --prune), so a new name can turn a prefix that worked into an
// ambiguous one. The zero entry ends the table and must stay last.
const option kOptions[] = {
    {"out", required_argument, nullptr, 'o'},
    {"voice", required_argument, nullptr, 'v'},
    {"language", required_argument, nullptr, 'l'},
    {"rate", required_argument, nullptr, 'r'},
    {"coding", required_argument, nullptr, 'c'},
    {"format", required_argument, nullptr, 'f'},
    {"jobs", required_argument, nullptr, 'j'},
    {"update", no_argument, nullptr, 'u'},
    {"force", no_argument, nullptr, OPT_FORCE},
    {"prune", no_argument, nullptr, OPT_PRUNE},
    {"manifest", required_argument, nullptr, OPT_MANIFEST},
    {"report", required_argument, nullptr, OPT_REPORT},
    {"input-format", required_argument, nullptr, OPT_INPUT_FORMAT},
    {"progress", no_argument, nullptr, OPT_PROGRESS},
    {"check", no_argument, nullptr, OPT_CHECK},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The defaults named here repeat the initial values in Settings by hand, so a change to one needs
// the same change to the other.
const char kHelp[] =
    "Usage: speechbatch [OPTION]... PROMPTS\n"
    "Speak every row of a prompt table into a sound file of its own.\n"
    "\n"
    "PROMPTS is a CSV (.csv) or TSV (.tsv, .tab) table whose header names the\n"
    "columns name and text, and optionally voice and language; row NAME becomes\n"
    "OUT/NAME.EXT. Any other file is plain text: one message per line, each file\n"
    "named after its message as SpeechBatchMaker7 names it.\n"
    "\n"
    "  -o, --out=DIR           write the files below DIR (default: .)\n"
    "  -v, --voice=NAME        persona or voice of rows that name none (default: Serevino)\n"
    "  -l, --language=CODE     language of rows that name none (default: the voice's own)\n"
    "  -r, --rate=HZ           sample rate, 8000 to 48000 (default: 32000)\n"
    "  -c, --coding=CODING     a (A-law), u or m (Mu-law), l (linear, the default);\n"
    "                          the first letter counts: alaw, ulaw, linear\n"
    "  -f, --format=EXT        sound file format by extension (default: wav)\n"
    "  -j, --jobs=N            threads that synthesize (default: every core)\n"
    "  -u, --update            speak only rows whose text or settings changed, or\n"
    "                          whose file is missing\n"
    "      --force             replace files that the manifest does not know\n"
    "      --prune             remove the files of rows that left the table\n"
    "      --manifest=FILE     the manifest (default: OUT/speechbatch.json)\n"
    "      --report=FILE       a line for every row: CSV, or JSON lines for .json\n"
    "                          and .jsonl\n"
    "      --input-format=FMT  csv, tsv or text, whatever the extension\n"
    "      --progress          a progress line even where standard error is no\n"
    "                          terminal\n"
    "      --check             check the table, names, voices and settings, speak\n"
    "                          nothing and touch no file; print every row's line\n"
    "                          and file, tab-separated\n"
    "  -q, --quiet             nothing but errors\n"
    "  -h, --help              this help, then exit\n"
    "  -V, --version           the version, then exit\n"
    "\n"
    "Exit status: 0 when every row has its file, 1 when some row failed, 2 for a\n"
    "refused command line, table or output directory.\n";

// Only writes the message; the caller still has to return Refused.
void Refuse(const std::string& what) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, what.c_str(), kProgram);
}

// Whether a command-line word is a long option, as getopt_long's messages
// tell the two kinds apart.
bool IsLongOption(const char* word) { return word[0] == '-' && word[1] == '-'; }

// Accepts a decimal number from low to high, both included, and leaves *value untouched on
// failure. With 1 to 1024, "8" gives 8, while "8k" stops at the k, "" has no digits and "0" is
// below the range.
bool ReadNumber(const char* text, long low, long high, long* value) {
  // strtol sets errno on overflow but never clears it, so an old error would otherwise make a good
  // number fail.
  errno = 0;
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || number < low || number > high) return false;
  *value = number;
  return true;
}

// The first letter alone decides, so "mulaw", "ulaw" and "M" all store "mulaw". An empty argument
// starts with the terminating NUL and falls to the default.
bool ReadCoding(const char* text, std::string* coding) {
  switch (text[0]) {
    case 'a': case 'A': *coding = "alaw"; return true;
    case 'u': case 'U': case 'm': case 'M': *coding = "mulaw"; return true;
    case 'l': case 'L': *coding = "linear"; return true;
    default: return false;
  }
}

// Unlike the coding, the format must be spelled out in full and in lower case.
bool ReadInputFormat(const std::string& text, TableFormat* format) {
  if (text == "csv") *format = TableFormat::Csv;
  else if (text == "tsv") *format = TableFormat::Tsv;
  else if (text == "text") *format = TableFormat::Text;
  else return false;
  return true;
}

}  // namespace

CommandLine ReadCommandLine(int argc, char* argv[], Settings* settings) {
  // Silences getopt_long's own messages; the usage errors come from Refuse instead, in one form.
  opterr = 0;
  for (;;) {
    int index = 0;
    // The leading colon makes a missing argument come back as ':' instead of '?', which gives it a
    // message of its own.
    const int option = getopt_long(argc, argv, ":o:v:l:r:c:f:j:uqhV", kOptions, &index);
    if (option == -1) break;
    long number = 0;
    switch (option) {
      case 'o': settings->out = optarg; break;
      case 'v': settings->voice = optarg; break;
      case 'l': settings->language = optarg; break;
      case 'r':
        if (!ReadNumber(optarg, 1, INT32_MAX, &number)) {
          Refuse(std::string("invalid rate '") + optarg + "'");
          return CommandLine::Refused;
        }
        // The range check above ended at INT32_MAX, so the cast loses nothing.
        settings->rate = static_cast<int32_t>(number);
        break;
      case 'c':
        if (!ReadCoding(optarg, &settings->coding)) {
          Refuse(std::string("invalid coding '") + optarg + "' (a, u or m, l)");
          return CommandLine::Refused;
        }
        break;
      case 'f': settings->format = optarg; break;
      case 'j':
        if (!ReadNumber(optarg, 1, 1024, &number)) {
          Refuse(std::string("invalid number of jobs '") + optarg + "' (1 to 1024)");
          return CommandLine::Refused;
        }
        settings->jobs = static_cast<int>(number);
        break;
      case 'u': settings->update = true; break;
      case OPT_FORCE: settings->force = true; break;
      case OPT_PRUNE: settings->prune = true; break;
      case OPT_MANIFEST: settings->manifest = optarg; break;
      case OPT_REPORT: settings->report = optarg; break;
      case OPT_INPUT_FORMAT:
        if (!ReadInputFormat(optarg, &settings->inputFormat)) {
          Refuse(std::string("invalid input format '") + optarg + "' (csv, tsv or text)");
          return CommandLine::Refused;
        }
        // Text is both the initial value and a valid choice, so the value cannot show whether the
        // option was given. With this flag, --input-format=text keeps a .csv file plain text.
        settings->inputFormatGiven = true;
        break;
      case OPT_PROGRESS: settings->progress = true; break;
      case OPT_CHECK: settings->check = true; break;
      case 'q': settings->quiet = true; break;
      // Answers at once: words after --help are not examined, but a bad option before it has
      // already been refused.
      case 'h': std::fputs(kHelp, stdout); return CommandLine::Done;
      case 'V': std::printf("%s (SpeechBatchMaker) %s\n", kProgram, SPEECHBATCH_VERSION); return CommandLine::Done;
      case ':':
        // A long option is quoted as typed. A short one is named by its letter from optopt,
        // because it may sit in a cluster: in a final "-qo" it is o that lacks its argument.
        Refuse(IsLongOption(argv[optind - 1])
                   ? std::string("option '") + argv[optind - 1] + "' requires an argument"
                   : std::string("option requires an argument -- '") + static_cast<char>(optopt) + "'");
        return CommandLine::Refused;
      default:
        Refuse(IsLongOption(argv[optind - 1])
                   ? std::string("unrecognized option '") + argv[optind - 1] + "'"
                   : std::string("invalid option -- '") + static_cast<char>(optopt) + "'");
        return CommandLine::Refused;
    }
  }
  // The loop leaves optind at the first operand. One operand means optind is argc - 1; optind
  // equal to argc means none, and anything smaller means several.
  if (optind != argc - 1) {
    Refuse(optind == argc ? "no prompt table given" : "only one prompt table is taken");
    return CommandLine::Refused;
  }
  settings->prompts = argv[optind];
  if (!settings->inputFormatGiven) settings->inputFormat = TableFormatOf(settings->prompts);
  // The format becomes the end of a file name, so a slash in it would lead into another directory.
  // An explicit --format= is what makes it empty.
  if (settings->format.empty() || settings->format.find('/') != std::string::npos) {
    Refuse("invalid format '" + settings->format + "'");
    return CommandLine::Refused;
  }
  // Done after the loop so that --out counts wherever it stood: --out=snd gives
  // snd/speechbatch.json.
  if (settings->manifest.empty()) settings->manifest = settings->out + "/speechbatch.json";
  return CommandLine::Run;
}
