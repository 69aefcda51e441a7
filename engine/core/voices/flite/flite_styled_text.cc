#include "voices/flite/flite_styled_text.h"

#include <algorithm>
#include <cstring>

#include "voices/flite/flite_phones.h"

namespace orvtts {
namespace {

// The word a phoneme run's token is written as: one plain word, which the
// normaliser leaves alone and the lexicon is never asked for.
constexpr char kPhonemeWord[] = "word";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void Append(FliteStyledText* styled, const std::string& text, const Prosody& prosody, std::string phones = {}) {
  size_t begin = styled->text.size();
  styled->text += text;
  styled->runs.push_back({begin, styled->text.size(), prosody, std::move(phones)});
}

// A phoneme token must stay a token of its own, whatever stands beside it.
void SeparateFromWord(std::string* text) {
  if (!text->empty() && !IsBlank(text->back())) *text += ' ';
}

bool NameAt(const std::string& text, long at, const char* name, long length) {
  return at >= 0 && static_cast<size_t>(at + length) <= text.size() && std::memcmp(text.data() + at, name, length) == 0;
}

constexpr char kOwnF0Model[] = "orvtts_own_f0_model_func";

// The voice's F0 model, then each target multiplied by the pitch of the
// token it lies in. After the model, not through its own mean and range: the
// model holds its targets above 50 Hz, which a low voice said lower passes.
cst_utterance* StyledF0Targets(cst_utterance* utterance) {
  utterance = val_uttfunc(feat_val(utterance->features, kOwnF0Model))(utterance);
  // The clustergen voices' model makes no targets.
  if (utterance == nullptr || !utt_relation_present(utterance, "Target")) return utterance;
  cst_item* segment = relation_head(utt_relation(utterance, "Segment"));
  for (cst_item* target = relation_head(utt_relation(utterance, "Target")); target != nullptr;
       target = item_next(target)) {
    const float at = item_feat_float(target, "pos");
    while (segment != nullptr && item_feat_float(segment, "end") < at) segment = item_next(segment);
    if (segment == nullptr) break;
    const float pitch = ffeature_float(segment, "R:SylStructure.parent.parent.R:Token.parent.orvtts_pitch");
    if (pitch > 0) item_set_float(target, "f0", item_feat_float(target, "f0") * pitch);
  }
  return utterance;
}

}  // namespace

Status MakeFliteStyledText(const std::vector<StyledRun>& runs,
                           const std::function<std::string(const std::string&)>& lexicon, FliteStyledText* styled) {
  *styled = FliteStyledText{};
  for (size_t i = 0; i < runs.size(); ++i) {
    const StyledRun& run = runs[i];
    if (run.kind != RunKind::Phonemes) {
      std::string text = run.kind == RunKind::Text ? lexicon(run.text) : run.text;
      // After a phoneme token, the next run's word is not glued to it.
      if (i > 0 && runs[i - 1].kind == RunKind::Phonemes && !text.empty() && !IsBlank(text.front())) {
        text.insert(text.begin(), ' ');
      }
      Append(styled, text, run.prosody);
      continue;
    }
    size_t at = 0;
    while (at < run.text.size()) {
      while (at < run.text.size() && IsBlank(run.text[at])) ++at;
      size_t end = at;
      while (end < run.text.size() && !IsBlank(run.text[end])) ++end;
      if (end == at) break;
      std::vector<std::string> phones;
      std::string unknown;
      if (!IpaToFlitePhones(run.text.substr(at, end - at), &phones, &unknown) || phones.empty()) {
        return Status::Fail(ErrorCode::Synthesis, "the English voices have no phone for \"" +
                                                      (unknown.empty() ? run.text.substr(at, end - at) : unknown) +
                                                      "\" in the phonemes \"" + run.text + "\"");
      }
      std::string joined;
      for (const std::string& phone : phones) joined += (joined.empty() ? "" : " ") + phone;
      SeparateFromWord(&styled->text);
      Append(styled, kPhonemeWord, run.prosody, joined);
      at = end;
    }
  }
  return Status::Ok();
}

void MarkStyledTokens(cst_utterance* utterance, const FliteStyledText& styled) {
  for (cst_item* token = relation_head(utt_relation(utterance, "Token")); token != nullptr;
       token = item_next(token)) {
    // The stream stands one character past the token's punctuation, or right
    // after it at the end of the text: the token's first byte lies in its run.
    const char* name = item_feat_string(token, "name");
    const long length = static_cast<long>(std::strlen(name));
    long first = item_feat_int(token, "file_pos") - static_cast<long>(std::strlen(item_feat_string(token, "punc"))) -
                 length - 1;
    if (!NameAt(styled.text, first, name, length)) ++first;
    size_t number = 0;
    while (number < styled.runs.size() && styled.runs[number].end <= static_cast<size_t>(std::max(first, 0L))) {
      ++number;
    }
    if (number == styled.runs.size()) continue;
    const FliteStyledText::Run& run = styled.runs[number];
    item_set_int(token, "orvtts_run", static_cast<int>(number) + 1);
    if (!run.phones.empty()) item_set_string(token, "phones", run.phones.c_str());
    if (run.prosody.rate != 1.0) {
      item_set_float(token, "local_duration_stretch", static_cast<float>(1.0 / run.prosody.rate));
    }
    if (run.prosody.pitch != 1.0) {
      item_set_float(token, "orvtts_pitch", static_cast<float>(run.prosody.pitch));
    }
  }
}

void MovePitchTargets(cst_utterance* utterance) {
  const cst_val* own = feat_val(utterance->features, "f0_model_func");
  if (own == nullptr) return;
  feat_set(utterance->features, kOwnF0Model, uttfunc_val(val_uttfunc(own)));
  feat_set(utterance->features, "f0_model_func", uttfunc_val(&StyledF0Targets));
}

std::vector<Prosody> SegmentProsodies(cst_utterance* utterance, const FliteStyledText& styled) {
  std::vector<int> runs;  // of each segment, from 1; 0 for a pause
  for (cst_item* segment = relation_head(utt_relation(utterance, "Segment")); segment != nullptr;
       segment = item_next(segment)) {
    runs.push_back(ffeature_int(segment, "R:SylStructure.parent.parent.R:Token.parent.orvtts_run"));
  }
  double db = 0;
  for (int run : runs) {
    if (run > 0) {
      db = styled.runs[run - 1].prosody.volumeDb;
      break;
    }
  }
  std::vector<Prosody> prosodies;
  for (int run : runs) {
    if (run > 0) db = styled.runs[run - 1].prosody.volumeDb;
    prosodies.push_back(run > 0 ? styled.runs[run - 1].prosody : Prosody{1.0, 1.0, db});
  }
  return prosodies;
}

}  // namespace orvtts
