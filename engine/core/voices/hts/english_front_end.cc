#include "voices/hts/english_front_end.h"

#include <strings.h>

#include <cstring>
#include <mutex>

#include "voices/flite/english_normaliser.h"
#include "voices/flite/flite_error_interposition.h"
#include "voices/flite/flite_undeclared.h"
#include "voices/flite/punctuation_runs.h"

namespace orvtts {
namespace {

// An utterance's phrases as Festival, whose phrasing the HTS voice learnt,
// names them: whatever Flite's phrasing named the last one, the end of the
// sentence is a major break, which the intonation that follows gives its
// final tone.
cst_utterance* EndWithMajorBreak(cst_utterance* utterance) {
  cst_item* last = relation_tail(utt_relation(utterance, "Phrase"));
  if (last != nullptr) item_set_string(last, "name", "BB");
  return utterance;
}

// Festival's break after a syllable, as its tone tree reads it: 0 within a
// word, 1 at a word's end, 4 at any phrase's end (Flite's own says 3 after a
// minor phrase, and then predicts no tone there).
const cst_val* OldSyllableBreak(const cst_item* syllable) {
  const cst_item* inWord = item_as(syllable, "SylStructure");
  if (inWord == nullptr) return val_string_n(1);
  if (item_next(inWord) != nullptr) return val_string_n(0);
  const cst_item* word = item_parent(inWord);
  const cst_item* inPhrase = word != nullptr ? item_as(word, "Phrase") : nullptr;
  if (inPhrase == nullptr || item_next(inPhrase) != nullptr) return val_string_n(1);
  return val_string_n(4);
}

// Festival's test for the rise at the end of a yes/no question: the last
// syllable of a phrase, in a sentence that does not start with a question
// word, of a word whose token ends in a question mark.
const cst_val* YesNoQuestionSyllable(const cst_item* syllable) {
  if (std::strcmp(val_string(OldSyllableBreak(syllable)), "4") != 0) return val_string_n(0);
  const cst_item* word = item_parent(item_as(syllable, "SylStructure"));
  const cst_item* first = relation_head(utt_relation(item_utt(syllable), "Word"));
  if (word == nullptr || first == nullptr) return val_string_n(0);
  // Flite calls this inside the guarded analysis, where no frame may hold an
  // object with a destructor (flite_threads.h): C strings only.
  const char* opening = item_feat_string(first, "name");
  for (const char* questionWord : {"how", "why", "which", "who", "what", "where", "when"}) {
    if (strcasecmp(opening, questionWord) == 0) return val_string_n(0);
  }
  const cst_item* inToken = item_as(word, "Token");
  const cst_item* token = inToken != nullptr ? item_parent(inToken) : nullptr;
  if (token == nullptr || !item_feat_present(token, "punc")) return val_string_n(0);
  return val_string_n(std::strchr(item_feat_string(token, "punc"), '?') != nullptr ? 1 : 0);
}

// Flite's token method up to intonation: durations, pitch and sound belong
// to a Flite voice, which this front end has none of.
const cst_synth_module kAnalysis[] = {
    {"textanalysis_func", default_textanalysis},
    {"pos_tagger_func", default_pos_tagger},
    {"phrasing_func", default_phrasing},
    {"orvtts_major_break_func", EndWithMajorBreak},
    {"lexical_insertion_func", default_lexical_insertion},
    {"pause_insertion_func", default_pause_insertion},
    {"intonation_func", cart_intonation},
    {"postlex_func", nullptr},
    {nullptr, nullptr},
};

// A voice with the language and lexicon only; made once, then only read.
cst_voice* AnalysisVoice() {
  static cst_voice* voice = [] {
    flite_init();
    cst_voice* made = new_voice();
    made->name = "orvtts_english_front_end";
    usenglish_init(made);
    cst_lexicon* lexicon = cmu_lex_init();
    flite_feat_set(made->features, "lexicon", lexicon_val(lexicon));
    flite_feat_set(made->features, "postlex_func", uttfunc_val(lexicon->postlex));
    ff_register(made->ffunctions, "old_syl_break", OldSyllableBreak);
    ff_register(made->ffunctions, "lisp_syl_yn_question", YesNoQuestionSyllable);
    UseEnglishNormaliser(made, EnglishLocale::UnitedStates);
    return made;
  }();
  return voice;
}

// Flite ends the process on an internal error unless it is guarded; guarded,
// it jumps back and the analysis fails instead.
bool AnalyseGuarded(cst_utterance* utterance, cst_voice* voice, const FliteStyledText* styled) {
  struct Call {
    cst_utterance* utterance;
    cst_voice* voice;
    const FliteStyledText* styled;
  } call{utterance, voice, styled};
  return CallFliteGuarded(
      [](void* context) {
        Call* c = static_cast<Call*>(context);
        utt_init(c->utterance, c->voice);
        if (c->styled != nullptr) MarkStyledTokens(c->utterance, *c->styled);
        apply_synth_method(c->utterance, kAnalysis);
      },
      &call);
}

// Flite's own bound on the tokens of one utterance.
constexpr int kMaxSentenceTokens = 500;

// Cuts text into sentences where Flite's utterance break says, as Flite does
// when it speaks a whole text; each holds its tokens in a Token relation.
std::vector<Utterance> SentencesOf(const std::string& text, cst_voice* voice, EnglishLocale locale) {
  const cst_features* features = voice->features;
  const char* postpunctuation =
      get_param_string(features, "text_postpunctuation", cst_ts_default_postpunctuationsymbols);
  std::string bounded;
  cst_tokenstream* tokens = ts_open_string(FliteTokenizable(text, postpunctuation, &bounded),
                                           get_param_string(features, "text_whitespace", nullptr),
                                           get_param_string(features, "text_singlecharsymbols", nullptr),
                                           get_param_string(features, "text_prepunctuation", nullptr),
                                           postpunctuation);
  std::vector<Utterance> sentences;
  if (tokens == nullptr) return sentences;
  cst_breakfunc breaksHere = default_utt_break;
  if (feat_present(features, "utt_break")) breaksHere = val_breakfunc(feat_val(features, "utt_break"));
  cst_relation* sentence = nullptr;
  int count = 0;
  while (!ts_eof(tokens)) {
    const char* token = ts_get(tokens);
    if (token[0] == '\0' && ts_eof(tokens)) break;
    if (sentence == nullptr || count >= kMaxSentenceTokens ||
        (relation_head(sentence) != nullptr && breaksHere(tokens, token, sentence))) {
      sentences.emplace_back(new_utterance());
      ReadInLocale(sentences.back().get(), locale);
      sentence = utt_relation_create(sentences.back().get(), "Token");
      count = 0;
    }
    cst_item* item = relation_append(sentence, nullptr);
    item_set_string(item, "name", token);
    item_set_string(item, "whitespace", tokens->whitespace);
    item_set_string(item, "prepunctuation", tokens->prepunctuation);
    item_set_string(item, "punc", tokens->postpunctuation);
    item_set_int(item, "file_pos", tokens->file_pos);
    ++count;
  }
  ts_close(tokens);
  return sentences;
}

std::mutex analysing;

Status Analyse(const std::string& text, std::vector<Utterance>* sentences, EnglishLocale locale,
               const FliteStyledText* styled) {
  std::lock_guard<std::mutex> oneAtATime(analysing);
  FliteMessages flitesOwnMessages;
  cst_voice* voice = AnalysisVoice();
  *sentences = SentencesOf(text, voice, locale);
  for (Utterance& sentence : *sentences) {
    if (!AnalyseGuarded(sentence.get(), voice, styled)) {
      sentences->clear();
      std::string reason = flitesOwnMessages.Text();
      return Status::Fail(flitesOwnMessages.FailureCode(), "the English front end failed to analyse the text" +
                                                    (reason.empty() ? "" : ": " + reason));
    }
  }
  return Status::Ok();
}

}  // namespace

Status AnalyseEnglish(const std::string& text, std::vector<Utterance>* sentences, EnglishLocale locale) {
  return Analyse(text, sentences, locale, nullptr);
}

Status AnalyseStyledEnglish(const FliteStyledText& styled, std::vector<Utterance>* sentences) {
  return Analyse(styled.text, sentences, EnglishLocale::UnitedStates, &styled);
}

}  // namespace orvtts
