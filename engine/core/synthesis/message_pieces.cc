#include "synthesis/message_pieces.h"

#include <memory>
#include <string_view>

#include "audio/resampler.h"
#include "text/typographic_punctuation.h"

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

std::string WithBlanksAsSpaces(std::string_view text) {
  std::string spaced(text);
  for (char& c : spaced) {
    if (IsBlank(c)) c = ' ';
  }
  return spaced;
}

void AppendSilence(const BackendVoice& voice, int ms, std::vector<int16_t>* samples) {
  samples->insert(samples->end(), static_cast<size_t>(voice.sampleRate()) * ms / 1000, int16_t{0});
}

// Below this a sample is the voice's edge silence (-40 dBFS).
constexpr int kSilenceLevel = 328;
// What is kept of it next to the speech, so that no onset or decay is cut.
constexpr int kKeptSilenceMs = 10;

bool Audible(int16_t sample) { return sample > kSilenceLevel || sample < -kSilenceLevel; }

// Drops the voice's silence at the start or end of samples, all but
// kKeptSilenceMs of it; a piece with nothing audible keeps nothing.
void TrimSilence(int sampleRate, bool leading, bool trailing, std::vector<int16_t>* samples) {
  if (!leading && !trailing) return;
  const size_t kept = static_cast<size_t>(sampleRate) * kKeptSilenceMs / 1000;
  size_t first = 0;
  while (first < samples->size() && !Audible((*samples)[first])) ++first;
  if (first == samples->size()) return samples->clear();
  size_t end = samples->size();
  while (end > first && !Audible((*samples)[end - 1])) --end;
  if (trailing && end + kept < samples->size()) samples->resize(end + kept);
  if (leading && first > kept) samples->erase(samples->begin(), samples->begin() + static_cast<std::ptrdiff_t>(first - kept));
}

// samples, at inRate, made samples at outRate.
Status Resample(int inRate, int outRate, std::vector<int16_t>* samples) {
  std::unique_ptr<Resampler> resampler;
  Status status = AcquireResampler(inRate, outRate, &resampler);
  if (!status.ok()) return status;
  std::vector<int16_t> resampled;
  status = resampler->Process(samples->data(), samples->size(), &resampled);
  if (status.ok()) status = resampler->Flush(&resampled);
  ReleaseResampler(std::move(resampler));
  if (status.ok()) *samples = std::move(resampled);
  return status;
}

// The runs as the voice reads them: typographic punctuation made plain
// where the words are the user's or the engine's, blanks as spaces.
std::vector<StyledRun> ReadableRuns(const std::vector<StyledRun>& runs) {
  std::vector<StyledRun> readable = runs;
  for (StyledRun& run : readable) {
    run.text = WithBlanksAsSpaces(run.text);
    std::string plain;
    if (run.kind != RunKind::Phonemes && PlainPunctuation(run.text, &plain)) run.text = std::move(plain);
  }
  return readable;
}

}  // namespace

void CutPassage(std::string_view text, int pauseAfterMs, const BackendVoice* voice,
                std::vector<MessagePiece>* pieces) {
  std::string spaced = WithBlanksAsSpaces(text);
  if (voice != nullptr) {
    std::string plain;
    spaced = voice->Respelled(PlainPunctuation(spaced, &plain) ? plain : spaced);
  }
  std::string_view passage = spaced;
  while (!passage.empty()) {
    size_t length = PieceLength(passage);
    MessagePiece piece;
    piece.text = std::string(passage.substr(0, length));
    passage.remove_prefix(length);
    piece.pauseAfterMs = passage.empty() ? pauseAfterMs : 0;
    pieces->push_back(std::move(piece));
  }
}

size_t SpokenBytes(const MessagePiece& piece) {
  size_t bytes = piece.text.size();
  for (const StyledRun& run : piece.runs) bytes += run.text.size();
  return bytes;
}

std::vector<MessagePiece> CutIntoPieces(const std::string& text, ReadStyle style, const BackendVoice* voice) {
  std::vector<MessagePiece> pieces;
  if (style == ReadStyle::Flowing) {
    if (!IsBlankText(text)) CutPassage(text, 0, voice, &pieces);
    return pieces;
  }
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!IsBlankText(line)) CutPassage(line, kLinePauseMs, voice, &pieces);
  }
  return pieces;
}

Status RenderPiece(const BackendVoice& voice, const MessagePiece& piece, std::vector<int16_t>* samples) {
  samples->clear();
  const BackendVoice& speaking = piece.voice != nullptr ? *piece.voice : voice;
  Status status;
  if (!piece.runs.empty()) {
    status = speaking.SynthesizeRuns(ReadableRuns(piece.runs), samples);
  } else if (!IsBlankText(piece.text)) {
    std::string plain;
    status = speaking.Synthesize(PlainPunctuation(piece.text, &plain) ? plain : piece.text, samples);
  }
  if (!status.ok()) return status;
  TrimSilence(speaking.sampleRate(), piece.trimLeadingSilence, piece.trimTrailingSilence, samples);
  if (speaking.sampleRate() != voice.sampleRate() && !samples->empty()) {
    status = Resample(speaking.sampleRate(), voice.sampleRate(), samples);
    if (!status.ok()) return status;
  }
  AppendSilence(voice, piece.pauseAfterMs, samples);
  return Status::Ok();
}

std::vector<int16_t> BlankTextSilence(const BackendVoice& voice) {
  std::vector<int16_t> samples;
  AppendSilence(voice, kBlankTextSilenceMs, &samples);
  return samples;
}

}  // namespace orvtts
