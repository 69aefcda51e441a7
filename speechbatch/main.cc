// speechbatch: speaks every row of a prompt table into a file of its own
// through the generation-7 engine, keeps a manifest of what it wrote, and on
// --update speaks only the rows that changed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "manifest.h"
#include "options.h"
#include "progress_line.h"
#include "prompt_table.h"
#include "row_name.h"
#include "run_report.h"
#include "sound_file_facts.h"

#include "OrvTTS7.h"

namespace {

enum ExitStatus {
  EXIT_ALL_WRITTEN = 0,
  EXIT_ROWS_FAILED = 1,  // some row has no file
  EXIT_REFUSED = 2,      // the command line, the table or the output directory refused
};

// Most texts a file of the table may hold.
constexpr off_t kTableBytesMax = off_t{256} << 20;

volatile std::sig_atomic_t interruption = 0;

void NoteInterruption(int signal) { interruption = signal; }

void CatchInterruptions() {
  struct sigaction action = {};
  action.sa_handler = NoteInterruption;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous;
    // A signal the caller ignores (nohup, a background job) stays ignored.
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

void Complain(const std::string& what) { std::fprintf(stderr, "speechbatch: %s\n", what.c_str()); }

bool ReadTableFile(const std::string& path, std::string* contents) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat file;
  if (fd < 0 || fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
    Complain(path + ": " + (fd < 0 || errno != 0 ? std::strerror(errno) : "not a regular file"));
    if (fd >= 0) close(fd);
    return false;
  }
  if (file.st_size > kTableBytesMax) {
    Complain(path + ": larger than 256 MiB");
    close(fd);
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      Complain(path + ": " + std::strerror(errno));
      close(fd);
      return false;
    }
    if (count == 0) break;
    contents->append(buffer, static_cast<size_t>(count));
  }
  close(fd);
  return true;
}

// Plain text lines are named after their messages; a repeated name takes
// " 001", " 002", ... as SpeechBatchMaker7 gives it in an empty directory.
void NameTextRows(std::vector<PromptRow>* rows) {
  std::set<std::string> taken;
  for (PromptRow& row : *rows) {
    const std::string base = NameFromMessage(row.text);
    std::string name = base;
    for (int k = 1; taken.count(name) != 0; ++k) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, " %03d", k);
      name = base + suffix;
    }
    taken.insert(name);
    row.name = name;
  }
}

// Refuses what no row may be: a name that leaves the output directory, or
// one that another row has too.
void CheckNames(const PromptTable& table, const Settings& settings, std::vector<std::string>* errors) {
  std::map<std::string, int> lineOfName;
  for (const PromptRow& row : table.rows) {
    const std::string fault = RowNameFault(row.name, settings.format);
    const std::string where = settings.prompts + ":" + std::to_string(row.line) + ": ";
    if (!fault.empty()) {
      errors->push_back(where + fault);
      continue;
    }
    const auto [seen, fresh] = lineOfName.emplace(row.name, row.line);
    if (!fresh) {
      errors->push_back(where + "the name \"" + row.name + "\" is also on line " + std::to_string(seen->second));
    }
  }
}

int32_t CodingCode(const std::string& coding) {
  if (coding == "alaw") return TTS7_CODING_ALAW;
  if (coding == "mulaw") return TTS7_CODING_MULAW;
  return TTS7_CODING_LINEAR;
}

std::string EngineMessage(TTS7Status status) {
  std::string message = ttsGetErrorMessage(status);
  while (!message.empty() && message.back() == '\n') message.pop_back();
  return message;
}

// Makes the directories that lead to file (below out), refusing any that is
// not a directory of its own: a symbolic link there would lead out.
bool MakeParents(const std::string& out, const std::string& file, std::string* error) {
  for (size_t slash = file.find('/'); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    const std::string directory = out + "/" + file.substr(0, slash);
    if (mkdir(directory.c_str(), 0777) == 0) continue;
    struct stat entry;
    if (errno != EEXIST || lstat(directory.c_str(), &entry) != 0 || !S_ISDIR(entry.st_mode)) {
      *error = directory + (errno == EEXIST ? ": not a directory" : std::string(": ") + std::strerror(errno));
      return false;
    }
  }
  return true;
}

// What a run does with one row.
enum class Action { Speak, Unchanged };

struct Job {
  size_t row;               // in the table
  Action action;
  bool replaces;            // a file is at its name, and may be replaced
  ManifestEntry request;    // the file, text and settings; the facts once written
  std::string failure;      // why it has no file
};

struct Run {
  Settings settings;
  PromptTable table;
  std::string journalPath;
  int journal = -1;  // held open and locked for the run
  std::string staging;
  Manifest manifest;
  std::vector<Job> jobs;
  std::vector<ManifestEntry> replacedEntries;  // the entries of files to be replaced, as they were
  mode_t fileMode = 0644;  // what fopen would give a new file
  int written = 0;
  int failed = 0;
};

std::string PathOf(const Run& run, const std::string& file) { return run.settings.out + "/" + file; }

bool AppendJournal(const Run& run, const ManifestEntry& entry) {
  const std::string line = JournalLine(entry);
  return !line.empty() && write(run.journal, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

// Takes the output directory for this run: its journal, locked against a
// second run, and a staging directory emptied of what an ended run left.
bool TakeOutputDirectory(Run* run) {
  const std::string& out = run->settings.out;
  if (mkdir(out.c_str(), 0777) != 0 && errno != EEXIST) {
    Complain(out + ": " + std::strerror(errno));
    return false;
  }
  run->journalPath = JournalPath(run->settings.manifest);
  run->journal = open(run->journalPath.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (run->journal < 0) {
    Complain(run->journalPath + ": " + std::strerror(errno));
    return false;
  }
  if (flock(run->journal, LOCK_EX | LOCK_NB) != 0) {
    Complain(errno == EWOULDBLOCK ? "another speechbatch is writing with the manifest " + run->settings.manifest
                                  : run->journalPath + ": " + std::strerror(errno));
    return false;
  }
  run->staging = out + "/.speechbatch-staging";
  if (mkdir(run->staging.c_str(), 0700) != 0 && errno != EEXIST) {
    Complain(run->staging + ": " + std::strerror(errno));
    return false;
  }
  // What an ended run left here are its own files, none yet named.
  if (DIR* directory = opendir(run->staging.c_str()); directory != nullptr) {
    while (const dirent* entry = readdir(directory)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
        unlinkat(dirfd(directory), entry->d_name, 0);
      }
    }
    closedir(directory);
  }
  return true;
}

// The manifest, with what the journal of an ended run claims where the
// file's bytes bear it out; written back so that the journal can start empty.
bool ReadRecords(Run* run) {
  std::string error;
  if (!ReadManifest(run->settings.manifest, &run->manifest, &error)) {
    Complain(error);
    return false;
  }
  std::vector<ManifestEntry> claims;
  if (!ReadJournal(run->journalPath, &claims, &error)) {
    Complain(error);
    return false;
  }
  if (claims.empty()) return true;
  for (const ManifestEntry& claim : claims) {
    if (FileSha256(PathOf(*run, claim.file)) == claim.sha256) run->manifest[claim.file] = claim;
  }
  if (!WriteManifest(run->settings.manifest, run->manifest, run->fileMode, &error) || ftruncate(run->journal, 0) != 0) {
    Complain(error.empty() ? run->journalPath + ": " + std::strerror(errno) : error);
    return false;
  }
  return true;
}

ManifestEntry RequestOf(const Settings& settings, const PromptRow& row) {
  ManifestEntry request;
  request.file = row.name + "." + settings.format;
  request.text = row.text;
  request.voice = row.voice.empty() ? settings.voice : row.voice;
  request.language = row.language.empty() ? settings.language : row.language;
  request.rate = settings.rate;
  request.coding = settings.coding;
  request.format = settings.format;
  return request;
}

// Decides what becomes of every row. False where a file that this program
// did not write is at a row's name (and --force is not given): nothing is
// spoken then.
bool PlanJobs(Run* run) {
  bool refused = false;
  for (size_t i = 0; i < run->table.rows.size(); ++i) {
    Job job = {i, Action::Speak, false, RequestOf(run->settings, run->table.rows[i]), ""};
    const std::string path = PathOf(*run, job.request.file);
    struct stat entry;
    const bool exists = lstat(path.c_str(), &entry) == 0;
    const auto known = run->manifest.find(job.request.file);
    const bool isKnown = known != run->manifest.end();
    if (!exists && isKnown) run->manifest.erase(known);  // removed since: no longer true
    if (exists && !S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) {
      Complain(path + ": exists and is not a file: not replaced");
      refused = true;
    } else if (run->settings.update && exists && isKnown && S_ISREG(entry.st_mode) &&
               SameRequest(known->second, job.request) && entry.st_size == known->second.bytes) {
      job.action = Action::Unchanged;
      job.request = known->second;
    } else if (exists) {
      const bool ours = isKnown && S_ISREG(entry.st_mode) && FileSha256(path) == known->second.sha256;
      if (!ours && !run->settings.force) {
        Complain(path + ": exists and is not a file this program wrote (" +
                 (isKnown ? "it changed since" : "not in " + run->settings.manifest) +
                 "): not replaced; --force replaces it");
        refused = true;
      }
      job.replaces = true;
      if (isKnown) run->replacedEntries.push_back(known->second);
    }
    run->jobs.push_back(job);
  }
  return !refused;
}

// Files of the manifest that no row names now: listed, and with --prune
// removed where they still hold what was written.
void PruneStale(Run* run) {
  std::set<std::string> files;
  for (const Job& job : run->jobs) files.insert(job.request.file);
  for (auto it = run->manifest.begin(); it != run->manifest.end();) {
    if (files.count(it->first) != 0) {
      ++it;
      continue;
    }
    const std::string path = PathOf(*run, it->first);
    if (!run->settings.prune) {
      if (!run->settings.quiet) Complain(path + ": its row left the table (kept; --prune removes it)");
      ++it;
      continue;
    }
    if (FileSha256(path) == it->second.sha256) {
      if (unlink(path.c_str()) != 0) {
        Complain(path + ": not removed: " + std::strerror(errno));
        ++it;
        continue;
      }
      if (!run->settings.quiet) Complain(path + ": removed, its row left the table");
    } else if (access(path.c_str(), F_OK) == 0) {
      Complain(path + ": changed since it was written: not removed");
    }
    it = run->manifest.erase(it);
  }
}

// Before any file is replaced the manifest stops listing it, and the journal
// keeps its entry, true for as long as the file is not replaced.
bool ReleaseReplacedEntries(Run* run) {
  for (const ManifestEntry& entry : run->replacedEntries) {
    if (!AppendJournal(*run, entry)) {
      Complain(run->journalPath + ": " + std::strerror(errno));
      return false;
    }
    run->manifest.erase(entry.file);
  }
  std::string error;
  if (!WriteManifest(run->settings.manifest, run->manifest, run->fileMode, &error)) {
    Complain(error);
    return false;
  }
  return true;
}

// Gives the staged file its name: atomically, never over a file that came
// meanwhile where none was to be replaced.
bool Publish(const std::string& staged, const std::string& path, bool replaces, std::string* error) {
  const int published = replaces ? rename(staged.c_str(), path.c_str())
                                 : renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  if (published == 0) return true;
  *error = errno == EEXIST ? "a file appeared at its name meanwhile: not replaced" : std::strerror(errno);
  unlink(staged.c_str());
  return false;
}

void FailJob(Run* run, Job* job, const std::string& why, ProgressLine* progress) {
  job->failure = why;
  ++run->failed;
  ClearProgress(progress);
  const PromptRow& row = run->table.rows[job->row];
  std::fprintf(stderr, "%s:%d: %s: %s\n", run->settings.prompts.c_str(), row.line, job->request.file.c_str(),
               why.c_str());
  AdvanceProgress(progress, 0);
}

// Speaks one job into its staged file and publishes it.
void SpeakJob(Run* run, TTS7Reader reader, Job* job, ProgressLine* progress) {
  const Settings& settings = run->settings;
  const std::string staged = run->staging + "/" + std::to_string(job->row) + "." + settings.format;
  TTS7Status status = ttsSetAudio(reader, TTS7_AUDIO_FILE, staged.c_str(), settings.rate,
                                  CodingCode(settings.coding), 1, nullptr);
  if (status == 0) status = ttsRead(reader, job->request.text.c_str(), 0, 0, 0);
  if (status != 0) {
    FailJob(run, job, EngineMessage(status), progress);
    return;
  }
  SoundFileFacts facts;
  std::string error;
  const std::string path = PathOf(*run, job->request.file);
  if (!ReadSoundFileFacts(staged, HeaderlessBytesPerSecond(settings.format, settings.rate, settings.coding), &facts,
                          &error)) {
    unlink(staged.c_str());
    FailJob(run, job, error, progress);
    return;
  }
  job->request.bytes = facts.bytes;
  job->request.seconds = facts.seconds;
  job->request.sha256 = facts.sha256;
  // The journal claims the file before it has its name, so that no moment
  // leaves a named file that no record knows.
  if (!AppendJournal(*run, job->request)) {
    unlink(staged.c_str());
    FailJob(run, job, run->journalPath + ": " + std::strerror(errno), progress);
    return;
  }
  if (!MakeParents(settings.out, job->request.file, &error) || !Publish(staged, path, job->replaces, &error)) {
    unlink(staged.c_str());
    FailJob(run, job, error, progress);
    return;
  }
  run->manifest[job->request.file] = job->request;
  ++run->written;
  AdvanceProgress(progress, facts.seconds);
}

// The rows to speak, grouped by voice and language, so that each persona is
// loaded once; the table's order within a group.
std::vector<std::vector<Job*>> GroupsToSpeak(Run* run) {
  std::map<std::pair<std::string, std::string>, std::vector<Job*>> groups;
  std::vector<std::pair<std::string, std::string>> order;
  for (Job& job : run->jobs) {
    if (job.action != Action::Speak) continue;
    const auto key = std::make_pair(job.request.voice, job.request.language);
    if (groups.count(key) == 0) order.push_back(key);
    groups[key].push_back(&job);
  }
  std::vector<std::vector<Job*>> ordered;
  for (const auto& key : order) ordered.push_back(groups[key]);
  return ordered;
}

TTS7Status LoadPersona(TTS7Reader reader, const Job& job) {
  return ttsLoadPersona(reader, job.request.voice.c_str(),
                        job.request.language.empty() ? nullptr : job.request.language.c_str(), 0);
}

// Every voice and language, and the destination's rate, coding and format,
// tried before anything is spoken.
bool CheckSettings(Run* run, TTS7Reader reader, const std::vector<std::vector<Job*>>& groups) {
  bool refused = false;
  for (const std::vector<Job*>& group : groups) {
    const TTS7Status status = LoadPersona(reader, *group.front());
    if (status != 0) {
      Complain(EngineMessage(status));
      refused = true;
    }
  }
  const Settings& settings = run->settings;
  const std::string probe = run->staging + "/probe." + settings.format;
  const TTS7Status status = ttsSetAudio(reader, TTS7_AUDIO_FILE, probe.c_str(), settings.rate,
                                        CodingCode(settings.coding), 1, nullptr);
  if (status != 0) {
    Complain(EngineMessage(status));
    refused = true;
  }
  return !refused;
}

// Speaks every group, announcing each read ahead as far as the engine's
// threads can use.
void SpeakGroups(Run* run, TTS7Reader reader, const std::vector<std::vector<Job*>>& groups, ProgressLine* progress) {
  for (const std::vector<Job*>& group : groups) {
    if (interruption != 0) return;
    const TTS7Status status = LoadPersona(reader, *group.front());
    if (status != 0) {
      for (Job* job : group) FailJob(run, job, EngineMessage(status), progress);
      continue;
    }
    int32_t threads = 1;
    if (ttsGetSynthesisThreads(reader, &threads) != 0) threads = 1;
    const size_t ahead = std::min<size_t>(256, 2 * static_cast<size_t>(threads));
    size_t announced = 0;
    for (size_t i = 0; i < group.size() && interruption == 0; ++i) {
      for (; announced < group.size() && announced <= i + ahead; ++announced) {
        ttsAnnounce(reader, group[announced]->request.text.c_str(), 0, 0);
      }
      SpeakJob(run, reader, group[i], progress);
    }
  }
}

// The manifest as the run leaves it: what it wrote, what it kept, and the
// entries of files that were to be replaced but were not.
bool RecordRun(Run* run) {
  for (const ManifestEntry& entry : run->replacedEntries) run->manifest.emplace(entry.file, entry);
  std::string error;
  if (!WriteManifest(run->settings.manifest, run->manifest, run->fileMode, &error)) {
    Complain(error);
    return false;
  }
  unlink(run->journalPath.c_str());
  return true;
}

bool WriteReport(const Run& run) {
  std::vector<ReportRow> rows;
  for (const Job& job : run.jobs) {
    ReportRow row;
    row.name = run.table.rows[job.row].name;
    const auto recorded = run.manifest.find(job.request.file);
    const bool hasFile = job.failure.empty() && recorded != run.manifest.end();
    row.status = !hasFile ? "failed" : job.action == Action::Unchanged ? "unchanged" : "written";
    row.reason = hasFile ? "" : job.failure.empty() ? "not spoken: the run was interrupted" : job.failure;
    row.entry = hasFile ? recorded->second : job.request;
    rows.push_back(row);
  }
  const std::string text = ReportText(rows, ReportFormatOf(run.settings.report));
  std::FILE* file = std::fopen(run.settings.report.c_str(), "w");
  const bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file == nullptr || std::fclose(file) != 0 || !written) {
    Complain(run.settings.report + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

// --check: every voice, language and setting tried as a run would try them,
// the destination probed in a temporary directory so that nothing below the
// output directory is touched; then every row's line and file.
int CheckOnly(Run* run) {
  for (size_t i = 0; i < run->table.rows.size(); ++i) {
    run->jobs.push_back({i, Action::Speak, false, RequestOf(run->settings, run->table.rows[i]), ""});
  }
  const char* temporary = std::getenv("TMPDIR");
  std::string staging = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
                        "/speechbatch-check.XXXXXX";
  if (mkdtemp(staging.data()) == nullptr) {
    Complain(staging + ": " + std::strerror(errno));
    return EXIT_REFUSED;
  }
  run->staging = staging;
  TTS7Reader reader = nullptr;
  const TTS7Status status = ttsNewReader(&reader, 0);
  if (status != 0) Complain(EngineMessage(status));
  const bool accepted = status == 0 && CheckSettings(run, reader, GroupsToSpeak(run));
  ttsDeleteSession(nullptr);
  rmdir(staging.c_str());
  if (!accepted) return EXIT_REFUSED;
  for (const Job& job : run->jobs) std::printf("%d\t%s\n", run->table.rows[job.row].line, job.request.file.c_str());
  return std::fflush(stdout) == 0 ? EXIT_ALL_WRITTEN : EXIT_ROWS_FAILED;
}

}  // namespace

int main(int argc, char* argv[]) {
  Run run;
  const mode_t mask = umask(0);
  umask(mask);
  run.fileMode = 0666 & ~mask;
  const CommandLine commandLine = ReadCommandLine(argc, argv, &run.settings);
  if (commandLine == CommandLine::Done) return std::fflush(stdout) == 0 ? EXIT_ALL_WRITTEN : EXIT_REFUSED;
  if (commandLine == CommandLine::Refused) return EXIT_REFUSED;
  const Settings& settings = run.settings;

  std::string contents;
  if (!ReadTableFile(settings.prompts, &contents)) return EXIT_REFUSED;
  run.table = ReadPromptTable(contents, settings.inputFormat, settings.prompts);
  if (settings.inputFormat == TableFormat::Text) NameTextRows(&run.table.rows);
  std::vector<std::string> errors = run.table.errors;
  CheckNames(run.table, settings, &errors);
  for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
  if (!errors.empty()) return EXIT_REFUSED;
  if (settings.check) return CheckOnly(&run);

  CatchInterruptions();
  if (!TakeOutputDirectory(&run) || !ReadRecords(&run) || !PlanJobs(&run)) return EXIT_REFUSED;
  PruneStale(&run);

  if (settings.jobs > 0) setenv("ORVTTS_THREADS", std::to_string(settings.jobs).c_str(), 1);
  TTS7Reader reader = nullptr;
  TTS7Status status = ttsNewReader(&reader, 0);
  if (status != 0) {
    Complain(EngineMessage(status));
    return EXIT_REFUSED;
  }
  const std::vector<std::vector<Job*>> groups = GroupsToSpeak(&run);
  if (!groups.empty() && !CheckSettings(&run, reader, groups)) {
    ttsDeleteSession(nullptr);
    return EXIT_REFUSED;
  }
  if (!ReleaseReplacedEntries(&run)) {
    ttsDeleteSession(nullptr);
    return EXIT_REFUSED;
  }

  int toSpeak = 0;
  for (const std::vector<Job*>& group : groups) toSpeak += static_cast<int>(group.size());
  ProgressLine progress;
  const bool showProgress = !settings.quiet && (settings.progress || isatty(STDERR_FILENO));
  StartProgress(&progress, showProgress ? stderr : nullptr, toSpeak);
  SpeakGroups(&run, reader, groups, &progress);
  ClearProgress(&progress);
  ttsDeleteSession(nullptr);
  rmdir(run.staging.c_str());

  bool recorded = RecordRun(&run);
  if (!settings.report.empty()) recorded = WriteReport(run) && recorded;
  const int unchanged = static_cast<int>(run.jobs.size()) - toSpeak;
  const int notSpoken = toSpeak - run.written - run.failed;
  if (!settings.quiet) {
    std::fprintf(stderr, "speechbatch: %d written, %d unchanged, %d failed", run.written, unchanged, run.failed);
    if (notSpoken > 0) std::fprintf(stderr, ", %d not spoken", notSpoken);
    std::fputc('\n', stderr);
  }
  if (interruption != 0) {
    Complain("interrupted; the same command with --update finishes the run");
    std::signal(interruption, SIG_DFL);
    std::raise(interruption);
  }
  return run.failed == 0 && notSpoken == 0 && recorded ? EXIT_ALL_WRITTEN : EXIT_ROWS_FAILED;
}
