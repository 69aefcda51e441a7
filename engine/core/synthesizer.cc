#include "synthesizer.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvtts {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsBlankText(std::string_view text) {
  for (char c : text) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where to cut text so that its first piece is at most kMaxPieceBytes long:
// after the last sentence end in the second half of that span, else at the
// last blank, else at the last character boundary.
size_t PieceLength(std::string_view text) {
  if (text.size() <= kMaxPieceBytes) return text.size();
  for (size_t i = kMaxPieceBytes - 1; i > kMaxPieceBytes / 2; --i) {
    char c = text[i - 1];
    if (text[i] == ' ' && (c == '.' || c == '!' || c == '?' || c == ';' || c == ':')) return i;
  }
  for (size_t i = kMaxPieceBytes; i > 0; --i) {
    if (text[i] == ' ') return i;
  }
  size_t cut = kMaxPieceBytes;
  while (cut > 1 && IsContinuationByte(text[cut])) --cut;
  return cut;
}

class Speaker {
 public:
  Speaker(const BackendVoice& voice, AudioOutput* output) : voice_(voice), output_(output) {}

  // Speaks text, which may hold blanks but no line ends, piece by piece.
  Status SpeakPassage(std::string_view text, int pauseAfterMs) {
    while (!text.empty()) {
      size_t length = PieceLength(text);
      std::string_view piece = text.substr(0, length);
      text.remove_prefix(length);
      samples_.clear();
      if (!IsBlankText(piece)) {
        Status status = voice_.Synthesize(std::string(piece), &samples_);
        if (!status.ok()) return status;
      }
      if (text.empty()) AppendSilence(pauseAfterMs);
      Status status = Flush();
      if (!status.ok()) return status;
    }
    return Status::Ok();
  }

  // Keeps the sound from being empty when there was nothing to speak.
  Status FinishSpeaking() {
    if (written_ > 0) return Status::Ok();
    samples_.clear();
    AppendSilence(kBlankTextSilenceMs);
    return Flush();
  }

 private:
  void AppendSilence(int ms) {
    samples_.insert(samples_.end(), static_cast<size_t>(voice_.sampleRate()) * ms / 1000, int16_t{0});
  }

  Status Flush() {
    if (samples_.empty()) return Status::Ok();
    written_ += samples_.size();
    return output_->Write(samples_.data(), samples_.size(), voice_.sampleRate());
  }

  const BackendVoice& voice_;
  AudioOutput* output_;
  std::vector<int16_t> samples_;
  size_t written_ = 0;
};

}  // namespace

Status Speak(const BackendVoice& voice, const std::string& text, ReadStyle style,
             AudioOutput* output) {
  Speaker speaker(voice, output);
  if (style == ReadStyle::Flowing) {
    std::string passage = text;
    for (char& c : passage) {
      if (IsBlank(c)) c = ' ';
    }
    if (!IsBlankText(passage)) {
      Status status = speaker.SpeakPassage(passage, 0);
      if (!status.ok()) return status;
    }
    return speaker.FinishSpeaking();
  }
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string line(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    for (char& c : line) {
      if (IsBlank(c)) c = ' ';
    }
    if (IsBlankText(line)) continue;
    Status status = speaker.SpeakPassage(line, kLinePauseMs);
    if (!status.ok()) return status;
  }
  return speaker.FinishSpeaking();
}

}  // namespace orvtts
