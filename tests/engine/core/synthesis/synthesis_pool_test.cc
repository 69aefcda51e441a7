#include "synthesis/synthesis_pool.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "synthesis/announced_messages.h"
#include "audio/audio_format.h"
#include "audio/file_ahead.h"
#include "audio/publishing_file.h"
#include "voices/fixed_random_sequence.h"
#include "temp_dir.h"
#include "voices/voice_registry.h"

// Stand in for fdatasync and pwrite in this test program: in any thread but
// the test's own, while failAhead holds an errno, they fail with it, as a
// full disk or a failing flush would for a file written ahead. Flushes in
// the test's own thread are counted.
namespace {
std::atomic<int> syncFailAhead{0};
std::atomic<int> writeFailAhead{0};
std::atomic<int> syncsInTestThread{0};
const std::thread::id testThread = std::this_thread::get_id();

bool FailsAhead(const std::atomic<int>& failAhead) {
  if (failAhead.load() == 0 || std::this_thread::get_id() == testThread) return false;
  errno = failAhead.load();
  return true;
}
}  // namespace

extern "C" int fdatasync(int fd) {
  if (std::this_thread::get_id() == testThread) ++syncsInTestThread;
  if (FailsAhead(syncFailAhead)) return -1;
  return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  if (FailsAhead(writeFailAhead)) return -1;
  return ::syscall(SYS_pwrite64, fd, data, size, offset);
}
extern "C" ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
  return pwrite(fd, data, size, offset);
}

namespace orvtts {
namespace {

MessagePiece PieceOf(const std::string& text, int pauseAfterMs) {
  MessagePiece piece;
  piece.text = text;
  piece.pauseAfterMs = pauseAfterMs;
  return piece;
}

// Every Write as it came: the same calls mean the same file.
class RecordingOutput : public AudioOutput {
 public:
  Status Write(const int16_t* samples, size_t count, int sourceRate) override {
    writes.emplace_back(samples, samples + count);
    writes.back().push_back(static_cast<int16_t>(sourceRate));
    return Status::Ok();
  }
  Status Finish() override { return Status::Ok(); }

  std::vector<std::vector<int16_t>> writes;
};

// Speaks from the text and its own random sequence, as the real backends
// draw noise. "fail" fails the piece; "oom" runs out of memory in any
// thread but the test's own.
class ScriptedVoice : public BackendVoice {
 public:
  ScriptedVoice() : BackendVoice("scripted", "test", {"en"}), caller_(std::this_thread::get_id()) {}
  int sampleRate() const override { return 8000; }
  bool SpeaksInAnyThread() const override { return true; }

 protected:
  Status SynthesizeAtNativeLevel(const std::string& text, std::vector<int16_t>* samples) const override {
    if (text.find("fail") != std::string::npos) {
      return Status::Fail(ErrorCode::Synthesis, "scripted failure on \"" + text + "\"");
    }
    if (text.find("oom") != std::string::npos && std::this_thread::get_id() != caller_) throw std::bad_alloc();
    FixedRandomSequence ownNoise;
    for (char c : text) samples->push_back(static_cast<int16_t>(c * 31 + rand() % 97));
    return Status::Ok();
  }

 private:
  std::thread::id caller_;
};

struct Read {
  std::string text;
  ReadStyle style;
  bool announced;
};

struct Outcome {
  std::vector<int> statuses;
  std::vector<std::string> messages;
  std::vector<std::vector<std::vector<int16_t>>> writes;
};

// Announces the announced reads in order, then reads them all; announced
// reads that are skipped are among them.
Outcome ReadAll(SynthesisPool* pool, const BackendVoice& voice, const std::vector<Read>& reads,
                const std::vector<std::string>& skipped) {
  AnnouncedMessages announced(pool);
  for (const Read& read : reads) {
    if (read.announced) announced.Announce(voice, read.text, read.style);
  }
  for (const std::string& text : skipped) announced.Announce(voice, text, ReadStyle::Flowing);
  Outcome outcome;
  for (const Read& read : reads) {
    RecordingOutput output;
    Status status = announced.Speak(voice, read.text, read.style, &output);
    outcome.statuses.push_back(status.value());
    outcome.messages.push_back(status.message());
    outcome.writes.push_back(output.writes);
  }
  return outcome;
}

std::string Words(const char* word, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(word) + (i % 9 == 8 ? ". " : " ");
  return text;
}

void ExpectSameOutcome(const Outcome& one, const Outcome& many, const std::string& what) {
  EXPECT_EQ(one.statuses, many.statuses) << what;
  EXPECT_EQ(one.messages, many.messages) << what;
  EXPECT_EQ(one.writes, many.writes) << what;
}

TEST(SynthesisPool, ManyThreadsWriteWhatOneThreadWrites) {
  ScriptedVoice voice;
  const std::vector<Read> reads = {
      {"Good morning.", ReadStyle::Flowing, true},
      {Words("lengthy", 900), ReadStyle::Flowing, true},  // several pieces
      {"   \t ", ReadStyle::Flowing, true},               // blanks: the short silence
      {"first line\nsecond line\n\nthird", ReadStyle::Lines, true},
      {"not announced", ReadStyle::Flowing, false},
      {"a piece that will fail here", ReadStyle::Flowing, true},
      {Words("long", 700) + " fail " + Words("after", 700), ReadStyle::Flowing, true},
      {Words("oom", 500), ReadStyle::Lines, true},
      {"Good morning.", ReadStyle::Lines, true},
  };
  const std::vector<std::string> skipped = {"announced but never read", Words("dropped", 800)};
  SynthesisPool onePool(1, kAheadBudgetBytes);
  Outcome one = ReadAll(&onePool, voice, reads, skipped);
  EXPECT_EQ(one.statuses, (std::vector<int>{0, 0, 0, 0, 0, 19, 19, 0, 0}));
  EXPECT_GT(one.writes[1].size(), 2u);
  std::vector<int16_t> silence(1600, 0);  // 200 ms at 8000 Hz
  silence.push_back(8000);
  EXPECT_EQ(one.writes[2], std::vector<std::vector<int16_t>>{silence});
  for (int threads : {2, 8}) {
    for (size_t budget : {size_t{1}, kAheadBudgetBytes}) {
      SynthesisPool manyPool(threads, budget);
      ExpectSameOutcome(one, ReadAll(&manyPool, voice, reads, skipped),
                        std::to_string(threads) + " threads, budget " + std::to_string(budget));
    }
  }
}

// A sound file and the reads appended to it, each announced resampled ahead
// to aheadRate, or not announced where that is 0.
struct AheadRead {
  std::string text;
  ReadStyle style;
  int aheadRate;
};
struct FileOfReads {
  int rate;
  std::vector<AheadRead> reads;
};

// Announces every read, then speaks them into their files; the files' bytes.
std::vector<std::string> SpeakIntoFiles(SynthesisPool* pool, const BackendVoice& voice,
                                        const std::vector<FileOfReads>& files) {
  TempDir dir;
  AnnouncedMessages announced(pool);
  for (const FileOfReads& file : files) {
    for (const AheadRead& read : file.reads) {
      if (read.aheadRate != 0) announced.Announce(voice, read.text, read.style, read.aheadRate);
    }
  }
  std::vector<std::string> contents;
  for (const FileOfReads& file : files) {
    const std::string name = std::to_string(contents.size()) + ".wav";
    AudioFormat format;
    format.sampleRate = file.rate;
    format.coding = Coding::MuLaw;
    std::unique_ptr<AudioOutput> output;
    EXPECT_TRUE(OpenFileOutput(dir.File(name), format, OnExisting::Refuse, &output).ok());
    for (const AheadRead& read : file.reads) {
      EXPECT_TRUE(announced.Speak(voice, read.text, read.style, output.get()).ok()) << read.text;
    }
    EXPECT_TRUE(output->Finish().ok());
    contents.push_back(dir.Read(name));
  }
  return contents;
}

// Workers resample a message's first piece ahead; a file that starts with it
// goes on with that resampling, any other resamples the samples itself.
TEST(SynthesisPool, ResamplingAheadGivesTheFilesOneThreadWrites) {
  ScriptedVoice voice;  // 8000 Hz
  const std::vector<FileOfReads> files = {
      {11025, {{"Good morning.", ReadStyle::Flowing, 11025}}},
      {11025,
       {{"first of three", ReadStyle::Flowing, 11025},
        {"second of three", ReadStyle::Flowing, 11025},
        {Words("appended", 500), ReadStyle::Flowing, 11025}}},
      {11025, {{Words("lengthy", 900), ReadStyle::Flowing, 11025}}},  // several pieces
      {11025, {{"line one\nline two\n\nline three", ReadStyle::Lines, 11025}}},
      {16000, {{"announced for another rate", ReadStyle::Flowing, 11025}}},
      {8000, {{"at the voice's own rate", ReadStyle::Flowing, 11025}}},
      {11025, {{"not announced", ReadStyle::Flowing, 0}, {"announced after it", ReadStyle::Flowing, 11025}}},
  };
  SynthesisPool onePool(1, kAheadBudgetBytes);
  const std::vector<std::string> one = SpeakIntoFiles(&onePool, voice, files);
  for (int threads : {2, 8}) {
    for (size_t budget : {size_t{1}, kAheadBudgetBytes}) {
      SynthesisPool manyPool(threads, budget);
      EXPECT_TRUE(SpeakIntoFiles(&manyPool, voice, files) == one)
          << threads << " threads, budget " << budget << ": the files differ";
    }
  }
}

// A read into a sound file below the test's directory, announced with the
// guess that files go where the first one does, or not announced.
struct FileRead {
  std::string text;
  std::string file;  // below the test's directory
  int rate;
  OnExisting onExisting;
  bool announced;
};

struct FilesOutcome {
  std::vector<int> statuses;
  std::vector<std::string> messages;  // the test's directory shown as "<dir>"
  std::map<std::string, std::string> files;
};

bool operator==(const FilesOutcome& a, const FilesOutcome& b) {
  return a.statuses == b.statuses && a.messages == b.messages && a.files == b.files;
}

std::ostream& operator<<(std::ostream& out, const FilesOutcome& outcome) {
  for (size_t i = 0; i < outcome.statuses.size(); ++i) out << outcome.statuses[i] << " " << outcome.messages[i];
  for (const auto& [name, contents] : outcome.files) out << name << ": " << contents.size() << " bytes\n";
  return out;
}

int OpenDescriptors() {
  int count = 0;
  DIR* open = ::opendir("/proc/self/fd");
  while (const struct dirent* entry = ::readdir(open)) count += entry->d_name[0] != '.';
  ::closedir(open);
  return count - 1;
}

AudioFormat MuLawAt(int rate) {
  AudioFormat format;
  format.sampleRate = rate;
  format.coding = Coding::MuLaw;
  return format;
}

// Announces the announced reads with the first read's file as the guess,
// and "older" under every name that replacing or refusing reads find taken;
// where ahead is not 0, waits until that many files are written ahead. Then
// reads them all in order, each into its file.
FilesOutcome ReadIntoFiles(SynthesisPool* pool, const BackendVoice& voice, const std::vector<FileRead>& reads,
                           size_t ahead) {
  TempDir dir;
  for (const char* sub : {"a", "b"}) std::filesystem::create_directory(dir.File(sub));
  for (const FileRead& read : reads) {
    if (read.onExisting == OnExisting::Replace || read.text.find("taken") != std::string::npos) {
      dir.Write(read.file, "older");
    }
  }
  auto target = std::make_shared<FileTarget>();
  EXPECT_TRUE(TargetOf(dir.File(reads[0].file), MuLawAt(reads[0].rate), target.get()));
  FilesOutcome outcome;
  {
    AnnouncedMessages announced(pool);
    for (const FileRead& read : reads) {
      if (read.announced) announced.Announce(voice, read.text, ReadStyle::Flowing, reads[0].rate, target);
    }
    announced.Announce(voice, "announced, never read", ReadStyle::Flowing, reads[0].rate, target);
    for (int wait = 0; wait < 2000 && pool->filesWrittenAhead() < ahead; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(pool->filesWrittenAhead(), ahead);
    for (const FileRead& read : reads) {
      std::unique_ptr<AudioOutput> output;
      Status status = announced.SpeakInto(
          voice, read.text, ReadStyle::Flowing,
          [&](std::unique_ptr<FileAhead> file, AudioOutput** opened, bool* complete) {
            Status outcome = OpenFileOutput(dir.File(read.file), MuLawAt(read.rate), read.onExisting, std::move(file),
                                            &output, complete);
            *opened = output.get();
            return outcome;
          });
      if (status.ok()) status = output->Finish();
      outcome.statuses.push_back(status.value());
      std::string message = status.message();
      for (size_t at; (at = message.find(dir.path())) != std::string::npos;) message.replace(at, dir.path().size(), "<dir>");
      outcome.messages.push_back(message);
    }
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (entry.is_regular_file()) {
      const std::string name = entry.path().lexically_relative(dir.path()).string();
      outcome.files[name] = dir.Read(name);
    }
  }
  return outcome;
}

// Workers write announced messages' files ahead, flushed, into the directory
// and format guessed; a read there only names its file, and any other
// writes its own. Whatever befalls the files ahead (no room on the disk, a
// failing flush, a file system without unnamed files), the reads give what
// one thread gives: the same statuses, messages, names and bytes, and every
// descriptor comes back.
TEST(SynthesisPool, FilesWrittenAheadAreTheFilesOneThreadWrites) {
  ScriptedVoice voice;  // 8000 Hz
  const std::vector<FileRead> reads = {
      {"Good morning.", "a/0.wav", 11025, OnExisting::Refuse, true},
      {Words("lengthy", 900), "a/1.wav", 11025, OnExisting::Refuse, true},  // several pieces
      {"   \t ", "a/2.wav", 11025, OnExisting::Refuse, true},                // blanks: the short silence
      {"into another directory", "b/3.wav", 11025, OnExisting::Refuse, true},
      {"at another rate", "a/4.wav", 16000, OnExisting::Refuse, true},
      {"in another container", "a/5.au", 11025, OnExisting::Refuse, true},
      {"replacing an older file", "a/6.wav", 11025, OnExisting::Replace, true},
      {"onto a taken name", "a/7.wav", 11025, OnExisting::Refuse, true},
      {"a piece that will fail here", "a/8.wav", 11025, OnExisting::Refuse, true},
      {"not announced", "a/9.wav", 11025, OnExisting::Refuse, false},
  };
  // Reads that flush their own file: the blanks (nothing to speak ahead),
  // the three elsewhere, and the one not announced.
  constexpr int kFlushedByTheRead = 5;
  constexpr size_t kWrittenAhead = 8;  // but the blanks' and the failing read's, the message never read among them
  syncsInTestThread = 0;
  SynthesisPool onePool(1, kAheadBudgetBytes);
  const FilesOutcome one = ReadIntoFiles(&onePool, voice, reads, 0);
  EXPECT_EQ(syncsInTestThread.load(), 9);
  EXPECT_EQ(one.statuses, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, int(ErrorCode::NameTaken), 19, 0}));
  EXPECT_EQ(one.files.size(), 9u);
  EXPECT_EQ(one.files.at("a/7.wav"), "older");

  struct Trouble {
    const char* label;
    int syncError;
    int writeError;
    bool unnamedRefused;
  };
  for (const Trouble& trouble : {Trouble{"none", 0, 0, false}, Trouble{"a failing flush ahead", EIO, 0, false},
                                 Trouble{"a full disk ahead", 0, ENOSPC, false},
                                 Trouble{"no unnamed files", 0, 0, true}}) {
    for (int threads : {2, 8}) {
      SCOPED_TRACE(std::string(trouble.label) + ", " + std::to_string(threads) + " threads");
      syncFailAhead = trouble.syncError;
      writeFailAhead = trouble.writeError;
      RefuseUnnamedFilesForTesting(trouble.unnamedRefused);
      const int descriptors = OpenDescriptors();
      {
        SynthesisPool manyPool(threads, kAheadBudgetBytes);
        const bool allAhead = threads == 8 && trouble.syncError == 0 && trouble.writeError == 0 && !trouble.unnamedRefused;
        syncsInTestThread = 0;
        EXPECT_EQ(ReadIntoFiles(&manyPool, voice, reads, allAhead ? kWrittenAhead : 0), one);
        if (allAhead) {
          EXPECT_EQ(syncsInTestThread.load(), kFlushedByTheRead);
        }
        if (trouble.syncError != 0 || trouble.writeError != 0 || trouble.unnamedRefused) {
          EXPECT_EQ(manyPool.filesWrittenAhead(), 0u);
        }
        EXPECT_EQ(OpenDescriptors(), descriptors);
      }
      syncFailAhead = 0;
      writeFailAhead = 0;
      RefuseUnnamedFilesForTesting(false);
    }
  }
}

// Counts the pieces synthesized and not yet written, wherever they are, and
// takes a while over each, so that workers that may overlap do. Each piece's
// sound is as long as the pool's estimate, so that each counts in full.
struct Outstanding {
  std::atomic<int> now{0};
  std::atomic<int> most{0};
};

class CountingVoice : public ScriptedVoice {
 public:
  explicit CountingVoice(Outstanding* outstanding) : outstanding_(outstanding) {}

 protected:
  Status SynthesizeAtNativeLevel(const std::string& text, std::vector<int16_t>* samples) const override {
    int now = ++outstanding_->now;
    int most = outstanding_->most.load();
    while (now > most && !outstanding_->most.compare_exchange_weak(most, now)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    FixedRandomSequence ownNoise;
    const size_t length = UpperEstimateBytes(PieceOf(text, 0), sampleRate()) / sizeof(int16_t);
    for (size_t i = 0; i < length; ++i) samples->push_back(static_cast<int16_t>(text[i % text.size()] + rand() % 97));
    return Status::Ok();
  }

 private:
  Outstanding* outstanding_;
};

class CountingOutput : public RecordingOutput {
 public:
  explicit CountingOutput(Outstanding* outstanding) : outstanding_(outstanding) {}
  Status Write(const int16_t* samples, size_t count, int sourceRate) override {
    --outstanding_->now;
    return RecordingOutput::Write(samples, count, sourceRate);
  }

 private:
  Outstanding* outstanding_;
};

// Pieces being synthesized count against the budget as well as those done:
// with room for two, workers never run ahead by more, and the writer adds
// only the piece it is writing.
TEST(SynthesisPool, PiecesBeingSynthesizedCountAgainstTheBudget) {
  std::vector<std::string> texts;
  for (int m = 0; m < 3; ++m) {
    std::string text;
    for (int line = 10; line < 25; ++line) text += "line " + std::to_string(line) + "\n";
    texts.push_back(text);
  }
  const size_t piece = UpperEstimateBytes(PieceOf("line 10", kLinePauseMs), ScriptedVoice().sampleRate());
  const size_t budget = 2 * piece + piece / 2;
  auto readAll = [&](SynthesisPool* pool, Outstanding* outstanding) {
    CountingVoice voice(outstanding);
    AnnouncedMessages announced(pool);
    for (const std::string& text : texts) announced.Announce(voice, text, ReadStyle::Lines);
    std::vector<std::vector<std::vector<int16_t>>> writes;
    for (const std::string& text : texts) {
      CountingOutput output(outstanding);
      EXPECT_TRUE(announced.Speak(voice, text, ReadStyle::Lines, &output).ok());
      writes.push_back(output.writes);
    }
    return writes;
  };
  Outstanding alone;
  SynthesisPool onePool(1, budget);
  const auto one = readAll(&onePool, &alone);
  EXPECT_EQ(alone.most, 1);
  Outstanding ahead;
  SynthesisPool manyPool(8, budget);
  EXPECT_EQ(readAll(&manyPool, &ahead), one);
  EXPECT_LE(ahead.most, 3);
  EXPECT_GT(manyPool.peakHeldBytes(), 0u);
  EXPECT_LE(manyPool.peakHeldBytes(), budget);
}

TEST(SynthesisPool, AnnouncementsOfAnotherVoiceOrStyleAreNotTaken) {
  ScriptedVoice voice;
  ScriptedVoice other;
  SynthesisPool pool(4, kAheadBudgetBytes);
  AnnouncedMessages announced(&pool);
  announced.Announce(other, "Hello there.", ReadStyle::Flowing);
  announced.Announce(voice, "Hello there.", ReadStyle::Lines);
  RecordingOutput fromAnnouncement;
  RecordingOutput direct;
  ASSERT_TRUE(announced.Speak(voice, "Hello there.", ReadStyle::Flowing, &fromAnnouncement).ok());
  SynthesisPool onePool(1, kAheadBudgetBytes);
  std::shared_ptr<SpokenMessage> message = onePool.Start(voice, "Hello there.", ReadStyle::Flowing);
  ASSERT_TRUE(onePool.Write(message.get(), &direct).ok());
  EXPECT_EQ(fromAnnouncement.writes, direct.writes);
}

// A voice that speaks only in the caller's thread.
class CallersThreadVoice : public ScriptedVoice {
 public:
  bool SpeaksInAnyThread() const override { return false; }
};

// Speaks only in threads that prepared it; Prepare succeeds in the caller's
// thread and in the first `workers` other threads that ask.
class PreparedVoice : public ScriptedVoice {
 public:
  explicit PreparedVoice(int workers) : workers_(workers) {}
  Status Prepare() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::this_thread::get_id() != caller_) {
      if (workers_ == 0) return Status::Fail(ErrorCode::Synthesis, "no engine for another thread");
      --workers_;
    }
    prepared_.push_back(std::this_thread::get_id());
    return Status::Ok();
  }

 protected:
  Status SynthesizeAtNativeLevel(const std::string& text, std::vector<int16_t>* samples) const override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (std::find(prepared_.begin(), prepared_.end(), std::this_thread::get_id()) == prepared_.end()) {
        return Status::Fail(ErrorCode::Synthesis, "spoken in a thread that did not prepare it");
      }
    }
    return ScriptedVoice::SynthesizeAtNativeLevel(text, samples);
  }

 private:
  std::thread::id caller_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  mutable int workers_;
  mutable std::vector<std::thread::id> prepared_;
};

// A worker prepares each voice before its first message (an hts_engine of
// its own), where a failure only means fewer workers; one that runs out of
// memory hands its piece back.
TEST(SynthesisPool, WorkersPrepareEachVoiceAndRetireWhenTheyCannot) {
  const std::vector<Read> reads = {
      {"Good morning.", ReadStyle::Flowing, true},
      {Words("lengthy", 900), ReadStyle::Flowing, true},
      {"first line\nsecond line\n\nthird", ReadStyle::Lines, true},
  };
  const std::vector<Read> outOfMemory = {{Words("oom", 300), ReadStyle::Lines, true}};
  PreparedVoice oneFirst(0);
  PreparedVoice oneSecond(0);
  ASSERT_TRUE(oneFirst.Prepare().ok());
  ASSERT_TRUE(oneSecond.Prepare().ok());
  SynthesisPool onePool(1, kAheadBudgetBytes);
  const Outcome one = ReadAll(&onePool, oneFirst, reads, {});
  const Outcome oneThen = ReadAll(&onePool, oneSecond, reads, {});
  const Outcome oneOutOfMemory = ReadAll(&onePool, oneSecond, outOfMemory, {});
  for (int willing : {0, 2, 5}) {
    SCOPED_TRACE(std::to_string(willing) + " workers may prepare the first voice");
    PreparedVoice first(willing);
    PreparedVoice second(1);  // a voice chosen mid-run
    ASSERT_TRUE(first.Prepare().ok());
    ASSERT_TRUE(second.Prepare().ok());
    SynthesisPool manyPool(5, kAheadBudgetBytes);
    ExpectSameOutcome(one, ReadAll(&manyPool, first, reads, {}), "first voice");
    EXPECT_EQ(manyPool.liveWorkers(), willing);
    ExpectSameOutcome(oneThen, ReadAll(&manyPool, second, reads, {}), "second voice");
    EXPECT_EQ(manyPool.liveWorkers(), willing == 0 ? 0 : 1);
    ExpectSameOutcome(oneOutOfMemory, ReadAll(&manyPool, second, outOfMemory, {}), "out of memory");
  }
}

// What the engines report to a caller reading ahead: the workers that would
// take its announcements, else the caller's one thread.
TEST(SynthesisPool, AVoiceIsSynthesizedByTheWorkersWhereItSpeaksAhead) {
  ScriptedVoice inAnyThread;
  CallersThreadVoice callersThread;
  SynthesisPool manyPool(5, kAheadBudgetBytes);
  SynthesisPool onePool(1, kAheadBudgetBytes);
  EXPECT_EQ(AnnouncedMessages(&manyPool).SynthesisThreads(inAnyThread), 5);
  EXPECT_EQ(AnnouncedMessages(&manyPool).SynthesisThreads(callersThread), 1);
  EXPECT_EQ(AnnouncedMessages(&onePool).SynthesisThreads(inAnyThread), 1);
}

// Records the signal mask of the first worker thread that speaks.
class MaskRecordingVoice : public ScriptedVoice {
 public:
  bool WorkerMask(sigset_t* mask) const {
    std::lock_guard<std::mutex> lock(mutex_);
    *mask = mask_;
    return recorded_;
  }

 protected:
  Status SynthesizeAtNativeLevel(const std::string& text, std::vector<int16_t>* samples) const override {
    if (std::this_thread::get_id() != caller_) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!recorded_) recorded_ = pthread_sigmask(SIG_BLOCK, nullptr, &mask_) == 0;
    }
    return ScriptedVoice::SynthesizeAtNativeLevel(text, samples);
  }

 private:
  std::thread::id caller_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  mutable sigset_t mask_;
  mutable bool recorded_ = false;
};

// Signals meant for the caller never land in a worker; a fault a worker
// causes reaches the handlers (which remove a hidden temporary file).
TEST(SynthesisPool, WorkersBlockOnlyAsynchronousSignals) {
  MaskRecordingVoice voice;
  SynthesisPool pool(4, kAheadBudgetBytes);
  AnnouncedMessages announced(&pool);
  for (int m = 0; m < 8; ++m) announced.Announce(voice, Words("ahead", 40), ReadStyle::Flowing);
  sigset_t mask;
  for (int wait = 0; wait < 1000 && !voice.WorkerMask(&mask); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(voice.WorkerMask(&mask));
  for (int asynchronous : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGPIPE, SIGALRM}) {
    EXPECT_TRUE(sigismember(&mask, asynchronous)) << strsignal(asynchronous);
  }
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) EXPECT_FALSE(sigismember(&mask, fault)) << strsignal(fault);
}

// Files held ahead: two a worker, within an eighth of the descriptors free.
TEST(SynthesisPool, FilesAheadStayWellWithinTheDescriptorsFree) {
  const struct {
    int workers;
    long room;
    int most;
  } cases[] = {{8, 1000, 16}, {8, 64, 8}, {8, 15, 1}, {8, 7, 0}, {2, -3, 0}, {256, 1L << 20, 512}};
  for (const auto& c : cases) EXPECT_EQ(MaxFilesAhead(c.workers, c.room), c.most) << c.workers << " " << c.room;
}

TEST(SynthesisPool, ThreadsFromTheEnvironmentElseTheCores) {
  const char* saved = std::getenv("ORVTTS_THREADS");
  std::string kept = saved != nullptr ? saved : "";
  struct Case {
    const char* value;
    int threads;  // 0: the cores
  };
  const Case cases[] = {{"1", 1}, {"6", 6}, {"100000", kMaxThreads}, {"0", 0}, {"-3", 0}, {"4x", 0}, {"", 0}};
  ::unsetenv("ORVTTS_THREADS");
  int cores = ConfiguredThreads();
  EXPECT_GE(cores, 1);
  for (const Case& c : cases) {
    ::setenv("ORVTTS_THREADS", c.value, 1);
    EXPECT_EQ(ConfiguredThreads(), c.threads != 0 ? c.threads : cores) << "\"" << c.value << "\"";
  }
  if (saved != nullptr) {
    ::setenv("ORVTTS_THREADS", kept.c_str(), 1);
  } else {
    ::unsetenv("ORVTTS_THREADS");
  }
}

const BackendVoice& RegisteredVoice(const char* name) {
  SpeakingVoice voice;
  Status status = VoiceRegistry::Get().Find(name, "", &voice);
  EXPECT_TRUE(status.ok()) << status.message();
  return *voice.backend;
}

// The real backends: the Flite and HTS voices in worker threads, eSpeak NG in
// the caller's; the same samples either way.
TEST(SynthesisPool, EveryBackendGivesTheSameSamplesInAnyThread) {
  const std::vector<Read> reads = {
      {"Good morning, everybody.", ReadStyle::Flowing, true},
      {"one\ntwo three\nfour five six", ReadStyle::Lines, true},
      {Words("station", 260), ReadStyle::Flowing, true},  // two pieces
      {"Good morning, everybody.", ReadStyle::Flowing, true},
  };
  SynthesisPool onePool(1, kAheadBudgetBytes);
  SynthesisPool manyPool(6, 32 * 1024 * 1024);  // room for a few long pieces at once
  for (const char* name : {"rms", "kal16", "kal", "slt", "awb", "slt-hts", "de"}) {
    const BackendVoice& voice = RegisteredVoice(name);
    EXPECT_EQ(manyPool.SpeaksAhead(voice), voice.backend() != "eSpeak NG") << name;
    Outcome one = ReadAll(&onePool, voice, reads, {});
    EXPECT_EQ(one.statuses, std::vector<int>(reads.size(), 0)) << name;
    ExpectSameOutcome(one, ReadAll(&manyPool, voice, reads, {}), name);
  }
}

}  // namespace
}  // namespace orvtts
