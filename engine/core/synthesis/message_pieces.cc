#include "synthesis/message_pieces.h"

#include <string_view>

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

// Cuts a passage, which holds blanks but no line ends, respelled for voice
// where there is one; the pause follows its last piece. Plain punctuation
// first, as the lexicon's words are written with it.
void CutPassage(std::string_view written, int pauseAfterMs, const BackendVoice* voice,
                std::vector<MessagePiece>* pieces) {
  std::string respelled;
  if (voice != nullptr) {
    std::string plain;
    respelled = voice->Respelled(PlainPunctuation(written, &plain) ? plain : std::string(written));
    written = respelled;
  }
  std::string_view passage = written;
  while (!passage.empty()) {
    size_t length = PieceLength(passage);
    std::string piece(passage.substr(0, length));
    passage.remove_prefix(length);
    pieces->push_back({std::move(piece), passage.empty() ? pauseAfterMs : 0});
  }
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

}  // namespace

std::vector<MessagePiece> CutIntoPieces(const std::string& text, ReadStyle style, const BackendVoice* voice) {
  std::vector<MessagePiece> pieces;
  if (style == ReadStyle::Flowing) {
    std::string passage = WithBlanksAsSpaces(text);
    if (!IsBlankText(passage)) CutPassage(passage, 0, voice, &pieces);
    return pieces;
  }
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string line = WithBlanksAsSpaces(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!IsBlankText(line)) CutPassage(line, kLinePauseMs, voice, &pieces);
  }
  return pieces;
}

Status RenderPiece(const BackendVoice& voice, const MessagePiece& piece, std::vector<int16_t>* samples) {
  samples->clear();
  if (!IsBlankText(piece.text)) {
    std::string plain;
    Status status = voice.Synthesize(PlainPunctuation(piece.text, &plain) ? plain : piece.text, samples);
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
