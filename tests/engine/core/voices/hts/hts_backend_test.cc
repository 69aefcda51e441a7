#include "voices/hts/hts_backend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "sound_file.h"
#include "temp_dir.h"
#include "voices/voice_registry.h"

namespace orvtts {
namespace {

const BackendVoice& HtsVoice() {
  SpeakingVoice voice;
  Status status = VoiceRegistry::Get().Find("slt-hts", "", &voice);
  EXPECT_TRUE(status.ok()) << status.message();
  return *voice.backend;
}

std::vector<int16_t> Spoken(const BackendVoice& voice, const std::string& text) {
  std::vector<int16_t> samples;
  Status status = voice.Synthesize(text, &samples);
  EXPECT_TRUE(status.ok()) << status.message();
  return samples;
}

double Rms(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples) sum += double(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

TEST(HtsVoice, SpeaksAt32000HzLongerForLongerTextsWithSpeechEnergy) {
  const BackendVoice& voice = HtsVoice();
  EXPECT_EQ(voice.backend(), "HTS");
  EXPECT_EQ(voice.sampleRate(), 32000);
  std::vector<int16_t> shortText = Spoken(voice, "Hello.");
  std::vector<int16_t> longText = Spoken(voice, "Hello. Thank you for calling; all of our agents are busy.");
  double shortSeconds = shortText.size() / 32000.0;
  double longSeconds = longText.size() / 32000.0;
  EXPECT_GT(shortSeconds, 0.3);
  EXPECT_LT(shortSeconds, 2.0);
  EXPECT_GT(longSeconds, shortSeconds + 2.0);
  EXPECT_GT(Rms(longText), 500);  // speech, not near-silence
}

TEST(HtsVoice, SameTextSameSamplesWhateverCameBefore) {
  const BackendVoice& voice = HtsVoice();
  const std::vector<int16_t> first = Spoken(voice, "Is it open?");
  Spoken(voice, "Please enter your account number, followed by the pound key.");
  EXPECT_TRUE(Spoken(voice, "Is it open?") == first);
}

// Every thread loads its own hts_engine; whichever thread speaks a text, and
// whatever the others speak meanwhile, the samples are those of one thread.
TEST(HtsVoice, ThreadsGiveTheSamplesOfOneThread) {
  const BackendVoice& voice = HtsVoice();
  const std::vector<std::string> texts = {"Good morning.", "Your order has been shipped.",
                                          "Where is the station?", "Press zero for an operator."};
  std::vector<std::vector<int16_t>> alone;
  for (const std::string& text : texts) alone.push_back(Spoken(voice, text));
  std::vector<std::vector<std::vector<int16_t>>> byThread(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < byThread.size(); ++t) {
    threads.emplace_back([&, t] {
      for (size_t round = 0; round < 2; ++round) {
        for (size_t i = 0; i < texts.size(); ++i) {
          std::vector<int16_t> samples;
          if (voice.Synthesize(texts[(i + t) % texts.size()], &samples).ok()) byThread[t].push_back(samples);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t t = 0; t < byThread.size(); ++t) {
    ASSERT_EQ(byThread[t].size(), 2 * texts.size()) << "thread " << t;
    for (size_t k = 0; k < byThread[t].size(); ++k) {
      EXPECT_TRUE(byThread[t][k] == alone[(k + t) % texts.size()]) << "thread " << t << ", text " << k;
    }
  }
}

// The real voice with its first pdf count, the one after "[DATA]", set to 0:
// hts_engine reports that as an error and refuses the file.
std::string VoiceWithNoDurationPdfs() {
  std::ifstream real(DefaultHtsVoicePath(), std::ios::binary);
  std::string voice((std::istreambuf_iterator<char>(real)), std::istreambuf_iterator<char>());
  size_t data = voice.find("[DATA]\n");
  EXPECT_NE(data, std::string::npos);
  if (data != std::string::npos) voice.replace(data + 7, 4, std::string(4, '\0'));
  return voice;
}

// hts_engine 1.10 drops, without freeing them, the trees it has read when the
// pdfs after them are damaged (its own HTS_error ended the process there).
// That leak is the library's: LeakSanitizer ignores what is allocated while
// this lives.
class LibraryLeaksIgnored {
 public:
#if defined(__SANITIZE_ADDRESS__)
  LibraryLeaksIgnored() { __lsan_disable(); }
  ~LibraryLeaksIgnored() { __lsan_enable(); }
#endif
};

// The file is read when the voice is prepared, as its persona is loaded, and
// again by a thread that speaks with it: both fail the same way.
TEST(HtsVoice, AVoiceFileMissingOrDamagedIsAnErrorNamingItAndPrintsNothing) {
  TempDir dir;
  dir.Write("broken.htsvoice", "[GLOBAL]\nHTS_VOICE_VERSION:1.0\n[DATA]\nnonsense");
  dir.Write("no-pdfs.htsvoice", VoiceWithNoDurationPdfs());
  std::string notAVoice = dir.File("broken.htsvoice");
  std::string noPdfs = dir.File("no-pdfs.htsvoice");
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {dir.File("absent.htsvoice"),
       "cannot open the HTS voice file \"" + dir.File("absent.htsvoice") + "\": No such file or directory\n"},
      {notAVoice, "cannot load the HTS voice file \"" + notAVoice + "\""},
      {noPdfs, "cannot load the HTS voice file \"" + noPdfs +
                   "\": HTS_Model_load_pdf: # of pdfs at 2-th state should be positive."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<BackendVoice> voice = MakeHtsVoice(c.path);
    std::vector<int16_t> samples;
    Status prepared;
    Status spoken;
    std::string printed = ConsoleOutputOf([&] {
      [[maybe_unused]] LibraryLeaksIgnored damagedVoicesLeak;
      prepared = voice->Prepare();
      spoken = voice->Synthesize("Hello.", &samples);
    });
    for (const Status& status : {prepared, spoken}) {
      EXPECT_EQ(status.code(), ErrorCode::Synthesis);
      EXPECT_EQ(status.message().rfind(c.message, 0), 0u) << status.message();
    }
    EXPECT_TRUE(samples.empty());
    EXPECT_EQ(printed, "");
  }
}

// The installed voice as a mel-generalised cepstral one (GAMMA=1), which
// hts_engine loads but our vocoder does not speak: refused on loading.
TEST(HtsVoice, AVoiceOfAnotherKindIsRefusedNamingIt) {
  std::ifstream real(DefaultHtsVoicePath(), std::ios::binary);
  std::string voice((std::istreambuf_iterator<char>(real)), std::istreambuf_iterator<char>());
  size_t option = voice.find("OPTION[MCP]:ALPHA=0.45\n");
  ASSERT_NE(option, std::string::npos);
  voice.replace(option, std::strlen("OPTION[MCP]:ALPHA=0.45"), "OPTION[MCP]:ALPHA=0.45,GAMMA=1");
  TempDir dir;
  dir.Write("mgc.htsvoice", voice);
  std::unique_ptr<BackendVoice> mgc = MakeHtsVoice(dir.File("mgc.htsvoice"));
  Status prepared = mgc->Prepare();
  EXPECT_EQ(prepared.code(), ErrorCode::Synthesis);
  std::string refusal = "the HTS voice file \"" + dir.File("mgc.htsvoice") + "\" is not a mel-cepstral voice";
  EXPECT_EQ(prepared.message().rfind(refusal, 0), 0u) << prepared.message();
}

TEST(HtsVoice, TheInstalledVoicePrepares) { EXPECT_TRUE(HtsVoice().Prepare().ok()); }

TEST(HtsVoice, PrintsNothingWhileSpeaking) {
  const BackendVoice& voice = HtsVoice();
  std::string printed = ConsoleOutputOf([&] { Spoken(voice, "Hello world. 1234, etc.; \"quoted\" (aside)?"); });
  EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace orvtts
