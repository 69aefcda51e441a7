#include "voices/hts/hts_backend.h"

#include <HTS_engine.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "address_space.h"
#include "voices/hts/english_front_end.h"
#include "voices/flite/flite_error_interposition.h"
#include "voices/hts/hts_labels.h"
#include "voices/hts/hts_vocoder.h"
#include "voices/span_gain.h"

#ifndef ORVTTS_HTS_VOICE
#error "ORVTTS_HTS_VOICE must be defined by the build"
#endif

namespace orvtts {
namespace {

// What hts_engine reported in this thread since it was last taken.
thread_local std::string htsMessages;

std::string TakeHtsMessages() {
  std::string taken;
  taken.swap(htsMessages);
  for (char& c : taken) {
    if (c == '\n') c = ' ';
  }
  size_t first = taken.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return taken.substr(first, taken.find_last_not_of(' ') - first + 1);
}

}  // namespace
}  // namespace orvtts

// hts_engine reports through HTS_error, whose own version prints on stderr
// and ends the process for an error (level > 0). libHTSEngine calls it
// through its symbol table, and the engine library defines and exports it, so
// the library binds to this one: a report is kept for the thread that caused
// it, printed nowhere, and the call returns. Returning is safe: in
// libHTSEngine 1.10 every caller frees what it built and returns failure after
// the report (a damaged voice file then fails to load), and allocation
// failures never come here (HTS_calloc is an unchecked calloc).
extern "C" __attribute__((visibility("default"))) void HTS_error(int /*level*/, const char* message, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, message);
  std::vsnprintf(text, sizeof text, message, arguments);
  va_end(arguments);
  orvtts::htsMessages += text;
}

namespace orvtts {
namespace {

constexpr int kHtsSampleRate = 32000;  // the voice's SAMPLING_FREQUENCY
constexpr size_t kLogF0Stream = 1;     // after the mel-cepstrum

// One sentence: its labels, and how each label's phone is said (the
// default for all of them in plain text).
struct SpokenSentence {
  std::vector<std::string> labels;
  std::vector<Prosody> prosodies;  // empty, or one a label
};

// What loading the voice file takes: its trees and models.
constexpr size_t kVoiceLoadBytes = 8 * 1024 * 1024;

// What a sentence takes beyond what its frames count for: its labels, the
// engine's state sequence, the heap's own growth.
constexpr size_t kSentenceSlackBytes = 8 * 1024 * 1024;

// What one sentence of hts_engine's takes, from its frame count.
struct SentenceBytes {
  size_t generating;  // hts_engine's parameter generation
  size_t vocoding;    // our copy of the parameters, the waveform and its samples
};

// Every row of hts_engine's matrices is a block of its own, with the heap's
// overhead.
constexpr size_t kBlockOverhead = 2 * sizeof(size_t) + sizeof(double*);

// What the state sequence of a sentence of labels takes: the labels, and
// for every state of each the means and variances of every stream.
size_t BytesOfStates(const HTS_Engine& engine, const std::vector<std::string>& labels) {
  const HTS_ModelSet& models = engine.ms;
  size_t perState = sizeof(size_t);  // its duration
  for (size_t i = 0; i < models.num_streams; ++i) {
    const HTS_Model& stream = models.stream[0][i];
    perState += 2 * (sizeof(double) * stream.vector_length * stream.num_windows + kBlockOverhead) + sizeof(double);
  }
  size_t bytes = 0;
  for (const std::string& label : labels) bytes += label.size() + 1 + sizeof(HTS_LabelString) + 2 * kBlockOverhead;
  return bytes + labels.size() * models.num_states * perState;
}

// Ok where bytes, and what a sentence takes besides, fit the address space
// left; else out of memory, for a sentence of size.
Status RoomFor(size_t bytes, const std::string& size) {
  const size_t needed = bytes + kSentenceSlackBytes;
  if (AddressSpaceHolds(needed)) return Status::Ok();
  return Status::Fail(ErrorCode::NoMemory, "out of memory: the HTS voice needs about " +
                                               std::to_string(needed / (1024 * 1024) + 1) + " MiB for a sentence of " +
                                               size);
}

// engine holds the sentence's state sequence.
SentenceBytes BytesOfSentence(const HTS_Engine& engine) {
  const size_t frames = engine.sss.total_frame;
  size_t generating = 0;
  size_t vocoding = 0;
  for (size_t i = 0; i < engine.sss.nstream; ++i) {
    const HTS_SStream& stream = engine.sss.sstream[i];
    const size_t length = stream.vector_length;
    const size_t width = 2 * stream.win_max_width + 1;
    // The parameters, the means and inverse variances of every window, the
    // band matrix and two vectors, four of them matrices; the MSD and GV flags.
    generating += sizeof(double) * (length + 2 * length * stream.win_size + width + 2) + 4 * kBlockOverhead +
                  2 * sizeof(HTS_Boolean);
    vocoding += sizeof(double) * length;
  }
  // The waveform in doubles, and its 16-bit samples in a vector that grows
  // by doubling, the old block alive while the new one fills.
  vocoding += engine.condition.fperiod * (sizeof(double) + 3 * sizeof(int16_t));
  return {frames * generating, frames * vocoding};
}

// One hts_engine with the voice loaded. hts_engine keeps the state of a
// synthesis in the engine, so no two threads may share one.
class LoadedEngine {
 public:
  LoadedEngine() { HTS_Engine_initialize(&engine_); }
  ~LoadedEngine() { HTS_Engine_clear(&engine_); }
  LoadedEngine(const LoadedEngine&) = delete;
  LoadedEngine& operator=(const LoadedEngine&) = delete;

  Status Load(const std::string& path) {
    // hts_engine says only that loading failed; the system's reason for a
    // file that cannot be opened is the one worth telling.
    FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr) {
      return Status::Fail(ErrorCode::Synthesis,
                          "cannot open the HTS voice file \"" + path + "\": " + std::strerror(errno));
    }
    std::fclose(probe);
    // hts_engine's load does not check its allocations either.
    if (!AddressSpaceHolds(kVoiceLoadBytes)) {
      return Status::Fail(ErrorCode::NoMemory, "out of memory: loading the HTS voice file \"" + path + "\" needs about " +
                                                   std::to_string(kVoiceLoadBytes / (1024 * 1024)) + " MiB");
    }
    TakeHtsMessages();
    char* voices[] = {const_cast<char*>(path.c_str())};
    if (!HTS_Engine_load(&engine_, voices, 1)) {
      std::string reason = TakeHtsMessages();
      return Status::Fail(ErrorCode::Synthesis, "cannot load the HTS voice file \"" + path + "\"" +
                                                    (reason.empty() ? "" : ": " + reason));
    }
    if (HTS_Engine_get_sampling_frequency(&engine_) != static_cast<size_t>(kHtsSampleRate)) {
      return Status::Fail(ErrorCode::Synthesis, "the HTS voice file \"" + path + "\" is not a 32000 Hz voice");
    }
    if (!HtsVocoderSpeaks(engine_)) {
      return Status::Fail(ErrorCode::Synthesis, "the HTS voice file \"" + path +
                                                    "\" is not a mel-cepstral voice (mel-cepstrum, log F0 and at "
                                                    "most a low-pass filter)");
    }
    return Status::Ok();
  }

  // Speaks each sentence's labels, in order, appending their samples:
  // hts_engine generates the parameters, our vocoder the waveform, two
  // sentences at a time side by side.
  // *volumes: where each label's volume lies in the samples appended.
  Status Speak(const std::vector<SpokenSentence>& sentences, std::vector<int16_t>* samples,
               std::vector<GainSpan>* volumes = nullptr) {
    const size_t start = samples->size();
    for (size_t i = 0; i < sentences.size(); i += 2) {
      const bool two = i + 1 < sentences.size();
      HtsVocoderInput first, second;
      const size_t offset = samples->size() - start;
      size_t toVocode = 0;  // of the sentences generated, not allocated yet
      Status status = Generate(sentences[i], &first, volumes, offset, &toVocode);
      if (status.ok() && two) {
        status = Generate(sentences[i + 1], &second, volumes, offset + first.frames * first.framePeriod, &toVocode);
      }
      if (!status.ok()) return status;
      if (two) {
        HtsVocodeTwo(first, second, FastestVocoderPath(), &waveforms_[0], &waveforms_[1]);
      } else {
        HtsVocode(first, FastestVocoderPath(), &waveforms_[0]);
      }
      AppendRounded(waveforms_[0], samples);
      if (two) AppendRounded(waveforms_[1], samples);
    }
    return Status::Ok();
  }

 private:
  // One sentence's parameters, and its labels' volumes from sample offset on.
  // hts_engine does not check its allocations, so under an address space
  // limit the room for the sentence, which its frame count tells once its
  // states are known (and restyled), is checked before its parameters are
  // generated. hts_engine's part is freed before the vocoder runs;
  // *toVocode counts what the vocoder will take for the sentences generated
  // so far.
  Status Generate(const SpokenSentence& sentence, HtsVocoderInput* parameters, std::vector<GainSpan>* volumes,
                  size_t offset, size_t* toVocode) {
    std::vector<char*> lines;
    for (const std::string& label : sentence.labels) lines.push_back(const_cast<char*>(label.c_str()));
    TakeHtsMessages();
    Status room = RoomFor(BytesOfStates(engine_, sentence.labels), std::to_string(sentence.labels.size()) + " labels");
    if (!room.ok()) return room;
    bool generated = HTS_Engine_generate_state_sequence_from_strings(&engine_, lines.data(), lines.size());
    if (generated && !sentence.prosodies.empty()) Restyle(sentence.prosodies, volumes, offset);
    if (generated) {
      const SentenceBytes bytes = BytesOfSentence(engine_);
      room = RoomFor(std::max(bytes.generating, *toVocode + bytes.vocoding),
                     std::to_string(engine_.sss.total_frame) + " frames");
      if (!room.ok()) {
        HTS_Engine_refresh(&engine_);
        return room;
      }
      *toVocode += bytes.vocoding;
      generated = HTS_Engine_generate_parameter_sequence(&engine_);
    }
    if (generated) *parameters = GeneratedParameters(engine_);
    HTS_Engine_refresh(&engine_);
    if (!generated) {
      std::string reason = TakeHtsMessages();
      return Status::Fail(ErrorCode::Synthesis,
                          "the HTS voice failed to speak" + (reason.empty() ? "" : ": " + reason));
    }
    return Status::Ok();
  }

  // Each label's states said its way: durations divided by the rate (the
  // rounding carried on, so that a run keeps its length in whole frames),
  // log F0 means moved by the pitch; *volumes, its volume over its frames
  // from sample offset on.
  void Restyle(const std::vector<Prosody>& prosodies, std::vector<GainSpan>* volumes, size_t offset) {
    HTS_SStreamSet& states = engine_.sss;
    const size_t perLabel = states.nstate;
    const size_t framePeriod = HTS_Engine_get_fperiod(&engine_);
    double exact = 0;
    size_t frames = 0;
    for (size_t label = 0; label < prosodies.size() && (label + 1) * perLabel <= states.total_state; ++label) {
      const Prosody& prosody = prosodies[label];
      for (size_t state = label * perLabel; state < (label + 1) * perLabel; ++state) {
        exact += states.duration[state] / prosody.rate;
        const size_t upTo = std::max(frames + 1, static_cast<size_t>(std::llround(exact)));
        states.duration[state] = upTo - frames;
        frames = upTo;
        if (prosody.pitch != 1.0 && states.nstream > kLogF0Stream) {
          states.sstream[kLogF0Stream].mean[state][0] += std::log(prosody.pitch);
        }
      }
      const size_t end = offset + frames * framePeriod;
      if (!volumes->empty() && volumes->back().db == prosody.volumeDb) {
        volumes->back().end = end;
      } else {
        volumes->push_back({end, prosody.volumeDb});
      }
    }
    states.total_frame = frames;
  }

  static void AppendRounded(const std::vector<double>& waveform, std::vector<int16_t>* samples) {
    samples->reserve(samples->size() + waveform.size());
    for (double x : waveform) samples->push_back(Rounded(x));
  }

  // x rounded half away from zero (std::round) into the 16-bit range, without
  // a call per sample: within the range, x less its integer part is exact.
  static int16_t Rounded(double x) {
    if (x >= 32767.5) return 32767;
    if (!(x > -32768.5)) return -32768;
    int whole = static_cast<int>(x);  // toward zero
    double rest = x - whole;
    return static_cast<int16_t>(whole + (rest >= 0.5 ? 1 : rest <= -0.5 ? -1 : 0));
  }

  HTS_Engine engine_;
  std::vector<double> waveforms_[2];  // kept from sentence to sentence
};

// This thread's engines, by voice file, loaded on first use and kept until
// the thread ends.
LoadedEngine* EngineOfThisThread(const std::string& path, Status* status) {
  thread_local std::map<std::string, std::unique_ptr<LoadedEngine>> engines;
  auto found = engines.find(path);
  if (found != engines.end()) return found->second.get();
  auto engine = std::make_unique<LoadedEngine>();
  *status = engine->Load(path);
  if (!status->ok()) return nullptr;
  return engines.emplace(path, std::move(engine)).first->second.get();
}

class HtsVoice : public BackendVoice {
 public:
  explicit HtsVoice(std::string path) : BackendVoice("slt-hts", "HTS", {"en-us", "en"}), path_(std::move(path)) {}

  int sampleRate() const override { return kHtsSampleRate; }
  // Every thread speaks with an hts_engine of its own; the analysis before it
  // is guarded per thread (flite_threads).
  bool SpeaksInAnyThread() const override { return FliteThreadsBound(); }
  // Loads this thread's hts_engine: a missing or damaged voice file fails here.
  Status Prepare() const override {
    Status status;
    EngineOfThisThread(path_, &status);
    return status;
  }
  // A loaded hts_engine with the voice's trees and models, and what its
  // synthesis of one sentence allocates.
  size_t PreparedThreadBytes() const override { return 32 * 1024 * 1024; }

 protected:
  Status SynthesizeAtNativeLevel(const std::string& text, std::vector<int16_t>* samples) const override {
    Status status;
    LoadedEngine* engine = EngineOfThisThread(path_, &status);
    if (engine == nullptr) return status;
    std::vector<Utterance> sentences;
    status = AnalyseEnglish(text, &sentences);
    if (!status.ok()) return status;
    std::vector<SpokenSentence> spoken;
    for (const Utterance& sentence : sentences) {
      spoken.push_back({HtsLabels(sentence.get()), {}});
      if (spoken.back().labels.empty()) spoken.pop_back();
    }
    return engine->Speak(spoken, samples);
  }

  // Flite's analysis marks each token with its run; each label (a segment)
  // takes its token's way (SegmentProsodies).
  Status SynthesizeRunsAtNativeLevel(const std::vector<StyledRun>& runs, std::vector<int16_t>* samples,
                                     std::vector<GainSpan>* volumes) const override {
    Status status;
    LoadedEngine* engine = EngineOfThisThread(path_, &status);
    if (engine == nullptr) return status;
    FliteStyledText styled;
    status = MakeFliteStyledText(
        runs, [this](const std::string& text) { return Respelled(text); }, &styled);
    if (!status.ok()) return status;
    std::vector<Utterance> sentences;
    status = AnalyseStyledEnglish(styled, &sentences);
    if (!status.ok()) return status;
    std::vector<SpokenSentence> spoken;
    for (const Utterance& sentence : sentences) {
      SpokenSentence said{HtsLabels(sentence.get()), {}};
      if (said.labels.empty()) continue;
      said.prosodies = SegmentProsodies(sentence.get(), styled);
      spoken.push_back(std::move(said));
    }
    return engine->Speak(spoken, samples, volumes);
  }

 private:
  std::string path_;
};

}  // namespace

const char* DefaultHtsVoicePath() { return ORVTTS_HTS_VOICE; }

std::unique_ptr<BackendVoice> MakeHtsVoice(const std::string& path) { return std::make_unique<HtsVoice>(path); }

// hts_engine states its version only inside its copyright text.
std::string HtsEngineVersion() {
  std::string notice = HTS_COPYRIGHT;
  size_t start = notice.find("Version ");
  if (start == std::string::npos) return "hts_engine API";
  start += std::strlen("Version ");
  return "hts_engine API " + notice.substr(start, notice.find(' ', start) - start);
}

}  // namespace orvtts
