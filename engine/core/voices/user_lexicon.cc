/*
 * Turns the entries read from the ORVTTS_LEXICON paths into what a voice says in a word's place.
 * LoadUserLexicon comes first and fills the one Loaded record: entries are read, converted by
 * PrepareLexicon, indexed by LexiconWords, and their English phones handed to Flite. GiveLexicon
 * then attaches rewrites made from that record to the voices. The rewrites hold pointers into its
 * prepared entries, so that vector must stay unchanged once voices have them.
 */
#include "voices/user_lexicon.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "voices/espeak/espeak_phonemes.h"
#include "voices/flite/flite_lexicon_words.h"
#include "voices/flite/flite_phones.h"

namespace orvtts {
namespace {

bool SaysEnglish(const LexiconEntry& entry) { return LanguageApplies(entry.language, "en"); }

// Tells which form of phones a voice takes, not what it speaks: an eSpeak NG voice for "en-us"
// gets false, and so [[...]] input rather than a Flite word.
bool IsEnglishVoice(const BackendVoice& voice) { return voice.backend() == "Flite" || voice.backend() == "HTS"; }

// The voice's own languages: those that none of its others narrows, so that
// a US voice, which speaks "en-us" and "en", is not taken for a British one.
std::vector<std::string> OwnLanguages(const BackendVoice& voice) {
  std::vector<std::string> own;
  for (const std::string& language : voice.languages()) {
    bool narrowed = false;
    for (const std::string& other : voice.languages()) {
      // For "en" beside "en-us" the first 2 characters match and the next is '-', so "en" is
      // narrowed. Testing the size first keeps the index in range and stops a language from
      // narrowing itself.
      narrowed |= other.size() > language.size() && other.compare(0, language.size(), language) == 0 &&
                  other[language.size()] == '-';
    }
    if (!narrowed) own.push_back(language);
  }
  return own;
}

bool AppliesTo(const std::string& language, const std::vector<std::string>& ownLanguages) {
  if (language.empty()) return true;
  for (const std::string& own : ownLanguages) {
    if (LanguageApplies(language, own)) return true;
  }
  return false;
}

Status UnknownPhone(const LexiconEntry& entry, const std::string& phone, const char* voices) {
  return LexiconFailure(entry.file, entry.line, "unknown phone " + Quoted(phone) + " in /" + entry.ipa + "/ for " + voices);
}

struct Loaded {
  std::once_flag once;
  Status status;
  std::vector<PreparedEntry> prepared;
  WordRewrite words;  // LexiconWords(prepared)
};

Loaded& TheLoaded() {
  static Loaded loaded;
  return loaded;
}

}  // namespace

Status PrepareLexicon(std::vector<LexiconEntry> entries, std::vector<PreparedEntry>* prepared) {
  prepared->clear();
  size_t fliteSerial = 0;
  for (LexiconEntry& entry : entries) {
    PreparedEntry made;
    if (!entry.ipa.empty()) {
      std::string unknown;
      if (SaysEnglish(entry)) {
        std::vector<std::string> phones;
        // A failure leaves the entries converted so far in prepared; LoadUserLexicon clears them.
        if (!IpaToFlitePhones(entry.ipa, &phones, &unknown)) return UnknownPhone(entry, unknown, "the English voices");
        for (const std::string& phone : phones) made.flitePhones += (made.flitePhones.empty() ? "" : " ") + phone;
        made.fliteWord = NextFliteLexiconWord(&fliteSerial);
      }
      std::string phonemes;
      if (!IpaToEspeakPhonemes(entry.ipa, &phonemes, &unknown)) {
        return UnknownPhone(entry, unknown, "eSpeak NG's voices");
      }
      // The limit counts the phonemes alone, without the four brackets added below.
      if (!FitsOnePhonemeWord(phonemes)) {
        return LexiconFailure(entry.file, entry.line,
                              "the phones of " + Quoted(entry.grapheme) + " are too long for eSpeak NG's voices (" +
                                  std::to_string(phonemes.size()) + " bytes of phonemes, at most " +
                                  std::to_string(kMaxEspeakPhonemeWordBytes) + ")");
      }
      made.espeakInput = "[[" + phonemes + "]]";
    }
    // Moved last, because the conversions and failure messages above still read entry.
    made.entry = std::move(entry);
    prepared->push_back(std::move(made));
  }
  return Status::Ok();
}

void AddToFliteLexicon(const std::vector<PreparedEntry>& prepared) {
  std::vector<std::pair<std::string, std::string>> words;
  for (const PreparedEntry& made : prepared) {
    if (!made.fliteWord.empty()) words.emplace_back(made.fliteWord, made.flitePhones);
  }
  if (!words.empty()) SayFliteLexiconWords(words);
}

WordRewrite LexiconWords(const std::vector<PreparedEntry>& prepared) {
  WordRewrite words;
  for (const PreparedEntry& made : prepared) words.Add(made.entry.grapheme, made.entry.matchCase, "");
  return words;
}

WordRewrite LexiconRewriteFor(const std::vector<PreparedEntry>& prepared, const WordRewrite& words,
                              const BackendVoice& voice) {
  const bool english = IsEnglishVoice(voice);
  const std::vector<std::string> own = OwnLanguages(voice);
  // One slot per entry, in the order LexiconWords added the words; an entry that does not apply
  // still takes a slot, as nullptr, to keep the two matched.
  std::vector<const std::string*> said;
  said.reserve(prepared.size());
  for (const PreparedEntry& made : prepared) {
    const LexiconEntry& entry = made.entry;
    if (!AppliesTo(entry.language, own)) {
      said.push_back(nullptr);
    } else if (entry.ipa.empty()) {
      said.push_back(&entry.alias);
    } else {
      said.push_back(english ? &made.fliteWord : &made.espeakInput);
    }
  }
  return words.Saying(std::move(said));
}

void GiveLexicon(const std::vector<BackendVoice*>& voices) {
  const Loaded& loaded = TheLoaded();
  // What decides a voice's rewrite: English or not, and which of the
  // entries' languages apply.
  std::map<std::string, bool> languages;  // of the entries: whether one of them has phones
  for (const PreparedEntry& made : loaded.prepared) languages[made.entry.language] |= !made.entry.ipa.empty();
  std::map<std::vector<bool>, std::pair<std::shared_ptr<const WordRewrite>, bool>> shared;
  for (BackendVoice* voice : voices) {
    const bool english = IsEnglishVoice(*voice);
    const std::vector<std::string> own = OwnLanguages(*voice);
    // With entries tagged "" and "de", a US Flite voice has the key {true, true, false} and eSpeak
    // NG's "de" voice {false, true, true}. The map's order ties each position to one language.
    std::vector<bool> key{english};
    bool phonemeInput = false;
    for (const auto& [language, hasPhones] : languages) {
      const bool applies = AppliesTo(language, own);
      key.push_back(applies);
      phonemeInput |= !english && applies && hasPhones;
    }
    auto& [rewrite, phonemes] = shared[key];
    // A new key starts with a null rewrite, which its first voice builds; the key holds all that
    // LexiconRewriteFor takes from a voice, so later ones can share it.
    if (rewrite == nullptr) {
      rewrite = std::make_shared<const WordRewrite>(LexiconRewriteFor(loaded.prepared, loaded.words, *voice));
      phonemes = phonemeInput;
    }
    voice->UseLexicon(rewrite, phonemes);
  }
}

Status LoadUserLexicon() {
  Loaded& loaded = TheLoaded();
  std::call_once(loaded.once, [&loaded] {
    const char* paths = std::getenv("ORVTTS_LEXICON");
    if (paths == nullptr || paths[0] == '\0') return;
    try {
      std::vector<LexiconEntry> entries;
      loaded.status = ReadPronunciationLexicons(paths, &entries);
      if (loaded.status.ok()) loaded.status = PrepareLexicon(std::move(entries), &loaded.prepared);
      if (loaded.status.ok()) {
        loaded.words = LexiconWords(loaded.prepared);
        // Reached only when every entry was converted, so one refused entry keeps the others out
        // of Flite too.
        AddToFliteLexicon(loaded.prepared);
      }
    } catch (const std::bad_alloc&) {
      // Caught inside the once call: an exception leaving it would not set the flag, and the next
      // call would load again.
      loaded.status = Status::Fail(ErrorCode::NoMemory, "pronunciation lexicon " + Quoted(paths) + ": out of memory preparing it");
    }
    if (!loaded.status.ok()) {
      // GiveLexicon does not look at the status, so a failed load must leave no entries or words
      // behind.
      loaded.prepared.clear();
      loaded.words = WordRewrite();
    }
  });
  return loaded.status;
}

}  // namespace orvtts
