/*
 * Hooks two callbacks into a Flite voice: one turns each token into words, the other decides where
 * a sentence ends. For each token, the first builds a context from the utterance, tries the rule
 * families in order and lets the first match speak, falling back to Flite. The locale travels as a
 * string feature, set on the voice or on one utterance and read back for each token.
 */
#include "voices/flite/english_normaliser.h"

#include <cstring>
#include <span>

#include "voices/flite/english_dates_and_times.h"
#include "voices/flite/english_letters_and_addresses.h"
#include "voices/flite/english_money_and_measures.h"
#include "voices/flite/english_numbers_and_codes.h"
#include "voices/flite/english_token.h"
#include "voices/flite/flite_undeclared.h"

namespace orvtts {
namespace {

using english::Context;
using english::Feature;
using english::Rule;
using english::Words;

constexpr const char* kLocaleFeature = "orvtts_english_locale";

// The class families in the order the tagger tries them; within a family,
// its own order.
std::span<const Rule> (*const kFamilies[])() = {
    english::MoneyAndMeasureRules,
    english::DateAndTimeRules,
    english::NumberAndCodeRules,
    english::LetterAndAddressRules,
};

// An exact "en-gb" gives Britain; a missing feature or any other string, "en-GB" included, gives
// the United States.
EnglishLocale LocaleOf(const cst_utterance* utterance) {
  const char* locale = get_param_string(utterance->features, kLocaleFeature, "en-us");
  return std::strcmp(locale, "en-gb") == 0 ? EnglishLocale::Britain : EnglishLocale::UnitedStates;
}

Context ContextOf(cst_item* token) {
  const cst_utterance* utterance = item_utt(token);
  Context context{token, Feature(token, "name"), Feature(token, "punc"), LocaleOf(utterance), nullptr};
  const cst_val* lexicon = feat_val(utterance->features, "lexicon");
  if (lexicon != nullptr) context.lexicon = val_lexicon(lexicon);
  return context;
}

// The tagger: the first rule that recognises the token.
const Rule* RuleFor(const Context& context) {
  // The rules rely on this check: IsZeroLedGroups, for one, reads name[0] without testing the
  // length.
  if (context.name.empty()) return nullptr;
  for (auto rules : kFamilies) {
    for (const Rule& rule : rules()) {
      if (rule.recognises(context)) return &rule;
    }
  }
  return nullptr;
}

cst_val* NormalisedTokenWords(cst_item* token) {
  Context context = ContextOf(token);
  const Rule* rule = RuleFor(context);
  if (rule != nullptr) {
    Words words;
    rule->says(context, &words);
    cst_val* said = words.Take();
    // Null words count as an answer only if the rule meant silence and nothing failed; otherwise
    // Flite reads the token below.
    if (said != nullptr || (words.silent && !words.failed)) return said;
  }
  return us_tokentowords(token);
}

// Flite ends a sentence at a period before a capital; "Policy no. HX-4471-02"
// goes on.
int BreaksSentence(cst_tokenstream* tokens, const char* token, cst_relation* sentence) {
  const cst_item* last = relation_tail(sentence);
  bool blankLine = std::strchr(tokens->whitespace, '\n') != nullptr;
  // An empty sentence has no last token to test, and a newline before the new token leaves the
  // decision to Flite.
  if (last != nullptr && !blankLine &&
      english::NamesTheCodeAfter(Feature(last, "name"), Feature(last, "punc"), token)) {
    return FALSE;
  }
  return default_utt_break(tokens, token, sentence);
}

const char* LocaleName(EnglishLocale locale) { return locale == EnglishLocale::Britain ? "en-gb" : "en-us"; }

}  // namespace

void UseEnglishNormaliser(cst_voice* voice, EnglishLocale locale) {
  feat_set(voice->features, "tokentowords_func", itemfunc_val(NormalisedTokenWords));
  feat_set_string(voice->features, kLocaleFeature, LocaleName(locale));
  feat_set(voice->features, "utt_break", breakfunc_val(BreaksSentence));
}

// Reports the matching rule without running it, so a token can have a class here and still be read
// by Flite when its verbaliser fails.
const char* SemioticClassOf(cst_item* token) {
  const Rule* rule = RuleFor(ContextOf(token));
  return rule != nullptr ? rule->semioticClass : "PLAIN";
}

// Call before the utterance's tokens become words, since the locale is looked up as each one is
// read.
void ReadInLocale(cst_utterance* utterance, EnglishLocale locale) {
  feat_set_string(utterance->features, kLocaleFeature, LocaleName(locale));
}

}  // namespace orvtts
