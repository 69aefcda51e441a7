#include "voices/user_lexicon.h"

#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "voices/espeak/espeak_phonemes.h"
#include "voices/flite/flite_phones.h"
#include "voices/flite/flite_undeclared.h"

namespace orvtts {
namespace {

bool SaysEnglish(const LexiconEntry& entry) { return LanguageApplies(entry.language, "en"); }

bool IsEnglishVoice(const BackendVoice& voice) { return voice.backend() == "Flite" || voice.backend() == "HTS"; }

bool AppliesTo(const LexiconEntry& entry, const BackendVoice& voice) {
  for (const std::string& language : voice.languages()) {
    if (LanguageApplies(entry.language, language)) return true;
  }
  return false;
}

// "zxqlexa", "zxqlexb", ...: lower-case letters only, so that Flite's token
// rules take it for a word and look it up, and no English word.
std::string FliteWord(size_t index) {
  std::string suffix;
  do {
    suffix.insert(suffix.begin(), static_cast<char>('a' + index % 26));
    index /= 26;
  } while (index > 0);
  return "zxqlex" + suffix;
}

Status UnknownPhone(const LexiconEntry& entry, const std::string& phone, const char* voices) {
  return LexiconFailure(entry.file, entry.line, "unknown phone " + Quoted(phone) + " in /" + entry.ipa + "/ for " + voices);
}

// The addenda stay for the life of the process: Flite keeps pointers into
// them. Deques, so that what was added never moves.
struct FliteAddenda {
  std::deque<std::vector<std::string>> rows;
  std::deque<std::vector<char*>> pointers;
  std::deque<std::vector<char**>> tables;
};

struct Loaded {
  std::once_flag once;
  Status status;
  std::vector<PreparedEntry> prepared;
  FliteAddenda addenda;
};

Loaded& TheLoaded() {
  static Loaded loaded;
  return loaded;
}

}  // namespace

Status PrepareLexicon(const std::vector<LexiconEntry>& entries, std::vector<PreparedEntry>* prepared) {
  prepared->clear();
  size_t fliteWords = 0;
  for (const LexiconEntry& entry : entries) {
    PreparedEntry made;
    made.entry = entry;
    if (!entry.ipa.empty()) {
      std::string unknown;
      if (SaysEnglish(entry)) {
        if (!IpaToFlitePhones(entry.ipa, &made.flitePhones, &unknown)) {
          return UnknownPhone(entry, unknown, "the English voices");
        }
        made.fliteWord = FliteWord(fliteWords++);
      }
      if (!IpaToEspeakPhonemes(entry.ipa, &made.espeakPhonemes, &unknown)) {
        return UnknownPhone(entry, unknown, "eSpeak NG's voices");
      }
      if (!FitsOnePhonemeWord(made.espeakPhonemes)) {
        return LexiconFailure(entry.file, entry.line,
                              "the phones of " + Quoted(entry.grapheme) + " are too long for eSpeak NG's voices (" +
                                  std::to_string(made.espeakPhonemes.size()) + " bytes of phonemes, at most " +
                                  std::to_string(kMaxEspeakPhonemeWordBytes) + ")");
      }
    }
    prepared->push_back(std::move(made));
  }
  return Status::Ok();
}

void AddToFliteLexicon(const std::vector<PreparedEntry>& prepared) {
  FliteAddenda& addenda = TheLoaded().addenda;
  std::vector<char**> table;
  for (const PreparedEntry& entry : prepared) {
    if (entry.fliteWord.empty()) continue;
    // A row of Flite's addenda: a part-of-speech letter ("0": any) and the
    // word, then the phones, ended by a null.
    std::vector<std::string>& row = addenda.rows.emplace_back();
    row.push_back("0" + entry.fliteWord);
    row.insert(row.end(), entry.flitePhones.begin(), entry.flitePhones.end());
    std::vector<char*>& pointers = addenda.pointers.emplace_back();
    for (std::string& field : row) pointers.push_back(field.data());
    pointers.push_back(nullptr);
    table.push_back(pointers.data());
  }
  if (table.empty()) return;
  cst_lexicon* lexicon = cmu_lex_init();
  for (size_t i = 0; lexicon->addenda != nullptr && lexicon->addenda[i] != nullptr; ++i) {
    table.push_back(lexicon->addenda[i]);
  }
  table.push_back(nullptr);
  lexicon->addenda = addenda.tables.emplace_back(std::move(table)).data();
}

WordRewrite LexiconRewriteFor(const std::vector<PreparedEntry>& prepared, const BackendVoice& voice) {
  WordRewrite rewrite;
  bool english = IsEnglishVoice(voice);
  for (const PreparedEntry& made : prepared) {
    const LexiconEntry& entry = made.entry;
    if (!AppliesTo(entry, voice)) continue;
    std::string said = entry.alias;
    if (!entry.ipa.empty()) said = english ? made.fliteWord : "[[" + made.espeakPhonemes + "]]";
    rewrite.Add(entry.grapheme, entry.matchCase, said);
  }
  return rewrite;
}

void GiveLexicon(const std::vector<PreparedEntry>& prepared, const std::vector<BackendVoice*>& voices) {
  // What decides a voice's rewrite: English or not, and which entries apply.
  std::map<std::vector<bool>, std::shared_ptr<const WordRewrite>> shared;
  for (BackendVoice* voice : voices) {
    const bool english = IsEnglishVoice(*voice);
    std::vector<bool> key{english};
    bool phonemeInput = false;
    for (const PreparedEntry& made : prepared) {
      const bool applies = AppliesTo(made.entry, *voice);
      key.push_back(applies);
      phonemeInput |= !english && applies && !made.entry.ipa.empty();
    }
    std::shared_ptr<const WordRewrite>& rewrite = shared[key];
    if (rewrite == nullptr) rewrite = std::make_shared<const WordRewrite>(LexiconRewriteFor(prepared, *voice));
    voice->UseLexicon(rewrite, phonemeInput);
  }
}

Status LoadUserLexicon() {
  Loaded& loaded = TheLoaded();
  std::call_once(loaded.once, [&loaded] {
    const char* paths = std::getenv("ORVTTS_LEXICON");
    if (paths == nullptr || paths[0] == '\0') return;
    std::vector<LexiconEntry> entries;
    loaded.status = ReadPronunciationLexicons(paths, &entries);
    if (loaded.status.ok()) loaded.status = PrepareLexicon(entries, &loaded.prepared);
    if (!loaded.status.ok()) {
      loaded.prepared.clear();
      return;
    }
    AddToFliteLexicon(loaded.prepared);
  });
  return loaded.status;
}

const std::vector<PreparedEntry>& UserLexicon() { return TheLoaded().prepared; }

}  // namespace orvtts
