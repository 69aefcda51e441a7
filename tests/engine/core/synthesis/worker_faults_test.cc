#include "synthesis/worker_faults.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_format.h"
#include "audio/audio_output.h"
#include "sound_file.h"
#include "synthesis/announced_messages.h"
#include "temp_dir.h"

namespace orvtts {
namespace {

// "crash" faults in the worker that synthesizes it (as a backend that writes
// through a wild pointer would); "slow" takes a while, so that the fault
// comes while the messages before it are still being written.
class FaultingVoice : public BackendVoice {
 public:
  FaultingVoice() : BackendVoice("faulting", "test", {"en"}), caller_(std::this_thread::get_id()) {}
  int sampleRate() const override { return 8000; }
  bool SpeaksInAnyThread() const override { return true; }

 protected:
  Status SynthesizeAtNativeLevel(const std::string& text, std::vector<int16_t>* samples) const override {
    if (text.find("crash") != std::string::npos && std::this_thread::get_id() != caller_) raise(SIGSEGV);
    if (text.find("slow") != std::string::npos) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    samples->assign(4000, 1000);
    return Status::Ok();
  }

 private:
  std::thread::id caller_;
};

// Announces every text, then writes each into <text>.wav: the last one's
// fault ends the process.
void WriteAllAhead(const std::string& directory, const std::vector<std::string>& texts) {
  const FaultingVoice voice;
  SynthesisPool pool(4, 64 * 1024 * 1024);
  AnnouncedMessages announced(&pool);
  for (const std::string& text : texts) announced.Announce(voice, text, ReadStyle::Flowing);
  for (const std::string& text : texts) {
    std::unique_ptr<AudioOutput> output;
    if (!OpenFileOutput(directory + "/" + text + ".wav", AudioFormat{8000}, OnExisting::Refuse, &output).ok()) {
      _exit(2);
    }
    if (!announced.Speak(voice, text, ReadStyle::Flowing, output.get()).ok() || !output->Finish().ok()) _exit(3);
  }
  _exit(0);
}

// The dying process is this test program started afresh (a fork would
// inherit the threads of the tests before), which runs the test again up to
// the statement that dies: it finds the directory to write in here.
constexpr char kDirectoryVariable[] = "WORKER_FAULTS_TEST_DIRECTORY";

TEST(WorkerFaults, AFaultAheadEndsTheProcessOnlyAfterTheMessagesBeforeItAreWritten) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* given = std::getenv(kDirectoryVariable);
  std::unique_ptr<TempDir> work;
  if (given == nullptr) {
    work = std::make_unique<TempDir>();
    setenv(kDirectoryVariable, work->path().c_str(), 1);
  }
  const std::string directory = given != nullptr ? given : work->path();
  EXPECT_EXIT(WriteAllAhead(directory, {"slow one", "slow two", "crash"}), testing::KilledBySignal(SIGSEGV), "");
  unsetenv(kDirectoryVariable);
  for (const char* name : {"slow one.wav", "slow two.wav"}) {
    const SoundFile sound = ReadSoundFile(work->File(name));
    EXPECT_TRUE(sound.opened) << name;
    EXPECT_EQ(sound.samples.size(), 4000u) << name;
  }
  EXPECT_FALSE(work->Exists("crash.wav"));
}

}  // namespace
}  // namespace orvtts
