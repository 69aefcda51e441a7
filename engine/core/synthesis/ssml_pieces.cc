/*
 * Turns a message into pieces ready to render. Text that is not SSML is cut by CutIntoPieces; SSML
 * is parsed into spoken parts, and for each a voice is chosen, its runs are cut, and the voice and
 * break are then marked on the pieces just appended. Plain runs become ordinary text, while styled
 * ones stay runs. On failure the pieces gathered so far are thrown away.
 */
#include "synthesis/ssml_pieces.h"

#include "text/pronunciation_lexicon.h"
#include "text/ssml_reader.h"
#include "voices/voice_registry.h"

namespace orvtts {
namespace {

// The voice that speaks language for a message of voice: null for voice
// itself, where it speaks that language.
Status VoiceFor(const BackendVoice& voice, const std::string& language, const BackendVoice** speaking) {
  *speaking = nullptr;
  if (language.empty()) return Status::Ok();
  for (const std::string& own : voice.languages()) {
    if (LanguageApplies(language, own)) return Status::Ok();
  }
  SpeakingVoice found;
  Status status = VoiceRegistry::Get().Find(voice.name(), language, &found);
  if (!status.ok()) return status;
  // Where the registry finds the message's own voice, speaking stays null, which RenderPiece reads
  // as the message's voice.
  if (found.backend != &voice) *speaking = found.backend;
  return Status::Ok();
}

// An empty list counts as plain: CutPassage then gives no piece, and the caller adds one for the
// pause.
bool ArePlain(const std::vector<StyledRun>& runs) {
  for (const StyledRun& run : runs) {
    if (run.kind != RunKind::Text || !(run.prosody == Prosody())) return false;
  }
  return true;
}

// Styled runs in pieces of at most kMaxPieceBytes: whole runs while they
// fit, a longer run cut as a passage is.
void CutRuns(const std::vector<StyledRun>& runs, std::vector<MessagePiece>* pieces) {
  MessagePiece piece;
  size_t bytes = 0;
  for (const StyledRun& run : runs) {
    // Runs of 1200, 700 and 300 bytes give two pieces: 1900 fits in 2000, 2200 does not. A run
    // over the limit also lands here, so what came before it is pushed first and the order holds.
    if (bytes + run.text.size() > kMaxPieceBytes && !piece.runs.empty()) {
      pieces->push_back(std::move(piece));
      piece = MessagePiece();
      bytes = 0;
    }
    if (run.text.size() <= kMaxPieceBytes) {
      piece.runs.push_back(run);
      bytes += run.text.size();
      continue;
    }
    std::vector<MessagePiece> cut;
    CutPassage(run.text, 0, nullptr, &cut);  // SynthesizeRuns respells the Text runs
    for (MessagePiece& part : cut) {
      MessagePiece alone;
      alone.runs.push_back({std::move(part.text), run.prosody, run.kind});
      pieces->push_back(std::move(alone));
    }
  }
  if (!piece.runs.empty()) pieces->push_back(std::move(piece));
}

Status SsmlPieces(const BackendVoice& voice, const std::string& text, std::vector<MessagePiece>* pieces) {
  std::vector<SsmlPiece> read;
  Status status = ReadSsml(text, voice.languages().empty() ? std::string() : voice.languages().front(), &read);
  if (!status.ok()) return status;
  for (const SsmlPiece& said : read) {
    const BackendVoice* speaking = nullptr;
    status = VoiceFor(voice, said.language, &speaking);
    if (!status.ok()) return status;
    const size_t first = pieces->size();
    if (ArePlain(said.runs)) {
      std::string joined;
      // Joined before cutting, so that respelling and sentence ends are seen across run borders.
      for (const StyledRun& run : said.runs) joined += run.text;
      CutPassage(joined, 0, speaking != nullptr ? speaking : &voice, pieces);
    } else {
      CutRuns(said.runs, pieces);
    }
    if (pieces->size() == first) pieces->emplace_back();  // a pause alone
    for (size_t i = first; i < pieces->size(); ++i) (*pieces)[i].voice = speaking;
    (*pieces)[first].trimLeadingSilence = said.afterBreak;
    // A negative value means no break; a break of 0 ms still trims the voice's silence.
    if (said.breakAfterMs >= 0) {
      pieces->back().trimTrailingSilence = true;
      pieces->back().pauseAfterMs = said.breakAfterMs;
    }
  }
  return Status::Ok();
}

}  // namespace

Status ReadMessagePieces(const BackendVoice& voice, const std::string& text, ReadStyle style,
                         std::vector<MessagePiece>* pieces) {
  pieces->clear();
  if (!IsSsml(text)) {
    *pieces = CutIntoPieces(text, style, &voice);
    return Status::Ok();
  }
  Status status = SsmlPieces(voice, text, pieces);
  if (!status.ok()) pieces->clear();
  return status;
}

}  // namespace orvtts
