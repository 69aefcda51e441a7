/*
 * Turns one analysed Flite utterance into full-context label strings, one for each item of its
 * Segment relation. The relations are first flattened into tables whose entries name each other by
 * index, and the labels are then put together from those tables alone. Phrases, words and
 * syllables must be entered before the segments, because a segment finds its syllable through a
 * map that the first walk fills. Once built, the tables are only read; the classes that read them
 * hold references, so the tables must outlive them.
 */
#include "voices/hts/hts_labels.h"

#include <map>

namespace orvtts {
namespace {

// The utterance as index tables: every feature below is a count or a look
// at a neighbour along one of these.
struct PhraseEntry {
  // A phrase's words are the run from firstWord up to, but not including, firstWord + words; its
  // syllables lie the same way. This holds because the tables are filled phrase by phrase.
  int firstWord = 0;
  int words = 0;
  int firstSyllable = 0;
  int syllables = 0;
  bool major = false;   // a "BB" break ends it
  std::string endTone;  // of its last syllable, "NONE" when it has none
};

struct WordEntry {
  int phrase = 0;
  // Leaves out a clitic's syllable, whose phones go to the syllable before it.
  int syllables = 0;
  std::string gpos;  // "content", "det", "in", ...
};

struct SyllableEntry {
  int word = 0;
  int positionInWord = 0;
  // Includes the phones of any clitic joined on, so it can exceed the count in Flite's own
  // syllable.
  int phones = 0;
  // Stress and accent are 0 or 1, kept as int so that one counting routine can add up either
  // through a member pointer.
  int stress = 0;
  int accented = 0;
  std::string vowel;
};

struct SegmentEntry {
  std::string name;
  int syllable = -1;  // none for a pause
  // Counts from 0 within the table's syllable, joined clitics included; the label adds the 1.
  int positionInSyllable = 0;
};

struct Tables {
  std::vector<PhraseEntry> phrases;
  std::vector<WordEntry> words;
  std::vector<SyllableEntry> syllables;
  std::vector<SegmentEntry> segments;
};

const char* FeatureOr(const cst_item* item, const char* name, const char* absent) {
  return item_feat_present(item, name) ? item_feat_string(item, name) : absent;
}

std::string EndToneOf(const cst_item* syllable) {
  if (!item_feat_present(syllable, "endtone")) return "NONE";
  return item_feat_string(syllable, "endtone");
}

// The first item of a relation; none where the analysis made no such relation.
cst_item* HeadOf(cst_utterance* utterance, const char* relation) {
  // A null head makes the callers' loops run zero times, so a missing relation leaves its tables
  // empty.
  return utt_relation_present(utterance, relation) ? relation_head(utt_relation(utterance, relation)) : nullptr;
}

// Takes a syllable as SylStructure sees it, where its daughters are its segments. The word and
// positionInWord stay 0 for the caller to fill in.
SyllableEntry SyllableEntryOf(const cst_item* syllable) {
  SyllableEntry entry;
  entry.stress = std::string(FeatureOr(syllable, "stress", "0")) == "1";
  entry.accented = std::string(ffeature_string(syllable, "accented")) == "1";
  // Serves both as the mark that no vowel has been met yet and as the text the label shows when
  // there is none. The first vowel replaces it, and later ones are ignored.
  entry.vowel = "novowel";
  for (const cst_item* segment = item_daughter(syllable); segment != nullptr; segment = item_next(segment)) {
    ++entry.phones;
    if (entry.vowel == "novowel" && std::string(ffeature_string(segment, "ph_vc")) == "+") {
      entry.vowel = item_feat_string(segment, "name");
    }
  }
  return entry;
}

// Flite makes a word of its own of the "'s" of "it's" (or "'d", "'ve"), one
// syllable without a vowel; Festival, whose labels the voice learnt from,
// keeps "it's" one word with the syllable "ih t s".
bool IsVowelLessClitic(const cst_item* word) {
  const cst_item* structure = item_as(word, "SylStructure");
  const cst_item* syllable = structure != nullptr ? item_daughter(structure) : nullptr;
  // An empty name gives its terminating zero here, which is no apostrophe. A word whose syllable
  // has a vowel, or that has two syllables, stays a word of its own.
  return FeatureOr(word, "name", "")[0] == '\'' && syllable != nullptr && item_next(syllable) == nullptr &&
         SyllableEntryOf(syllable).vowel == "novowel";
}

// Where a syllable of the utterance went in the tables.
struct SyllablePlace {
  int index = 0;
  int firstPhone = 0;  // phones of the syllable that come before this one's
};

// The place of every syllable, by the contents that its items share.
using SyllablePlaces = std::map<const cst_item_contents*, SyllablePlace>;

// The phrase, word and syllable tables, walking the phrases down to their
// syllables; placeOf gets where each syllable went.
void AddPhrasesWordsAndSyllables(cst_utterance* utterance, Tables* tables, SyllablePlaces* placeOf) {
  for (cst_item* phrase = HeadOf(utterance, "Phrase"); phrase != nullptr;
       phrase = item_next(phrase)) {
    PhraseEntry entry;
    // Taken before any word of this phrase is added, so that the counts after the loop are plain
    // differences: starting at 5 words and ending at 9 gives 4.
    entry.firstWord = static_cast<int>(tables->words.size());
    entry.firstSyllable = static_cast<int>(tables->syllables.size());
    entry.major = std::string(FeatureOr(phrase, "name", "")) == "BB";
    const cst_item* lastSyllable = nullptr;
    for (cst_item* word = item_daughter(phrase); word != nullptr; word = item_next(word)) {
      cst_item* structure = item_as(word, "SylStructure");
      // lastSyllable starts out null in each phrase, so a clitic that opens a phrase stays a word
      // and no phones are joined across a phrase break. The test also proves that structure and
      // its daughter are not null.
      if (lastSyllable != nullptr && IsVowelLessClitic(word)) {
        // Its phones end the last syllable before it, whose word then is in
        // none of Festival's function-word lists: "that's" is a content word.
        cst_item* clitic = item_daughter(structure);
        // The host's phone count must be read as the clitic's firstPhone before it grows. For
        // "it's", "ih t" has 2 phones, so the clitic starts at 2 and the host then has 3.
        SyllableEntry& host = tables->syllables.back();
        (*placeOf)[clitic->contents] = {static_cast<int>(tables->syllables.size()) - 1, host.phones};
        host.phones += SyllableEntryOf(clitic).phones;
        tables->words[host.word].gpos = "content";
        // The phrase's end tone is read from its last Flite syllable, which may be this clitic,
        // although the clitic has no entry in the syllable table.
        lastSyllable = clitic;
        continue;
      }
      WordEntry wordEntry;
      wordEntry.phrase = static_cast<int>(tables->phrases.size());
      wordEntry.gpos = ffeature_string(word, "gpos");
      int position = 0;
      // A word without SylStructure skips this loop but is still added, with 0 syllables.
      for (cst_item* syllable = structure != nullptr ? item_daughter(structure) : nullptr; syllable != nullptr;
           syllable = item_next(syllable), ++position) {
        SyllableEntry syllableEntry = SyllableEntryOf(syllable);
        // The index this word will have: it is added only after its syllables, just as the phrase
        // is added after its words.
        syllableEntry.word = static_cast<int>(tables->words.size());
        syllableEntry.positionInWord = position;
        (*placeOf)[syllable->contents] = {static_cast<int>(tables->syllables.size()), 0};
        tables->syllables.push_back(syllableEntry);
        ++wordEntry.syllables;
        lastSyllable = syllable;
      }
      tables->words.push_back(wordEntry);
    }
    entry.words = static_cast<int>(tables->words.size()) - entry.firstWord;
    entry.syllables = static_cast<int>(tables->syllables.size()) - entry.firstSyllable;
    entry.endTone = lastSyllable != nullptr ? EndToneOf(lastSyllable) : "NONE";
    tables->phrases.push_back(entry);
  }
}

// The segment table, each segment placed in its syllable by placeOf.
void AddSegments(cst_utterance* utterance, const SyllablePlaces& placeOf, Tables* tables) {
  for (cst_item* segment = HeadOf(utterance, "Segment"); segment != nullptr;
       segment = item_next(segment)) {
    SegmentEntry entry;
    entry.name = item_feat_string(segment, "name");
    cst_item* structure = item_as(segment, "SylStructure");
    // A segment with no parent syllable keeps syllable -1, and the label writer then uses the
    // pause form.
    if (structure != nullptr && item_parent(structure) != nullptr) {
      auto found = placeOf.find(item_parent(structure)->contents);
      if (found != placeOf.end()) {
        entry.syllable = found->second.index;
        entry.positionInSyllable = found->second.firstPhone;
      }
      // Adds the earlier segments of the same Flite syllable to the phones already before it. The
      // "s" of "it's" has none of its own, so it stays at 2, the third phone of three.
      for (cst_item* before = item_prev(structure); before != nullptr; before = item_prev(before)) {
        ++entry.positionInSyllable;
      }
    }
    tables->segments.push_back(entry);
  }
}

Tables TablesOf(cst_utterance* utterance) {
  Tables tables;
  SyllablePlaces placeOf;
  AddPhrasesWordsAndSyllables(utterance, &tables, &placeOf);
  AddSegments(utterance, placeOf, &tables);
  return tables;
}

// The features of one utterance, named after Festival's.
class Features {
 public:
  explicit Features(const Tables& tables) : t_(tables) {}

  // Syllables of the phrase before and after syllable s.
  int SylIn(int s) const { return s - PhraseOfSyllable(s).firstSyllable; }
  // With a phrase of 5 syllables starting at 4, syllable 6 has 2 before it and 4 + 5 - 1 - 6 = 2
  // after it.
  int SylOut(int s) const {
    const PhraseEntry& p = PhraseOfSyllable(s);
    return p.firstSyllable + p.syllables - 1 - s;
  }
  int StressedIn(int s) const { return CountBefore(s, &SyllableEntry::stress); }
  int StressedOut(int s) const { return CountAfter(s, &SyllableEntry::stress); }
  int AccentedIn(int s) const { return CountBefore(s, &SyllableEntry::accented); }
  int AccentedOut(int s) const { return CountAfter(s, &SyllableEntry::accented); }
  // Syllables to the nearest stressed (accented) one before or after s in its
  // phrase, 0 when there is none.
  int DistanceBefore(int s, int SyllableEntry::*marked) const {
    // The nearest neighbour is at distance 1, so 0 is free to mean none. The search stops at the
    // phrase's first syllable.
    for (int d = 1, j = s - 1; j >= PhraseOfSyllable(s).firstSyllable; ++d, --j) {
      if (t_.syllables[j].*marked) return d;
    }
    return 0;
  }
  int DistanceAfter(int s, int SyllableEntry::*marked) const {
    const PhraseEntry& p = PhraseOfSyllable(s);
    for (int d = 1, j = s + 1; j < p.firstSyllable + p.syllables; ++d, ++j) {
      if (t_.syllables[j].*marked) return d;
    }
    return 0;
  }

  int WordPosition(int w) const { return w - t_.phrases[t_.words[w].phrase].firstWord; }
  // Counts w itself, unlike SylOut: the last word of a phrase gives 1. The label therefore adds 1
  // to WordPosition but not to this.
  int WordsOut(int w) const {
    const PhraseEntry& p = t_.phrases[t_.words[w].phrase];
    return p.firstWord + p.words - w;
  }
  int ContentIn(int w) const {
    int count = 0;
    // Adds 1 for each content word before w; w itself is not counted.
    for (int j = t_.phrases[t_.words[w].phrase].firstWord; j < w; ++j) count += IsContent(j);
    return count;
  }
  int ContentOut(int w) const {
    const PhraseEntry& p = t_.phrases[t_.words[w].phrase];
    int count = 0;
    for (int j = w + 1; j < p.firstWord + p.words; ++j) count += IsContent(j);
    return count;
  }
  int ContentBefore(int w) const {
    // Measured in words of any kind, so a content word two places back gives 2 whatever stands
    // between.
    for (int d = 1, j = w - 1; j >= t_.phrases[t_.words[w].phrase].firstWord; ++d, --j) {
      if (IsContent(j)) return d;
    }
    return 0;
  }
  int ContentAfter(int w) const {
    const PhraseEntry& p = t_.phrases[t_.words[w].phrase];
    for (int d = 1, j = w + 1; j < p.firstWord + p.words; ++d, ++j) {
      if (IsContent(j)) return d;
    }
    return 0;
  }

  // Minor phrases since the last major break.
  int SubPhrases(int phrase) const {
    // Looks only at earlier phrases, and stops at a major one without counting it. If only phrase
    // 0 is major, phrase 3 gives 2, for phrases 2 and 1.
    int count = 0;
    for (int j = phrase - 1; j >= 0 && !t_.phrases[j].major; --j) ++count;
    return count;
  }

 private:
  // s must be a valid index; there is no range check here, so callers have to rule out pauses and
  // missing neighbours first.
  const PhraseEntry& PhraseOfSyllable(int s) const { return t_.phrases[t_.words[t_.syllables[s].word].phrase]; }
  bool IsContent(int w) const { return t_.words[w].gpos == "content"; }
  // Festival leaves the phrase's first syllable out of this count.
  int CountBefore(int s, int SyllableEntry::*marked) const {
    // In a phrase starting at syllable 4, syllable 7 counts over 5 and 6 only. CountAfter has no
    // such exception and includes the phrase's last syllable.
    int count = 0;
    for (int j = PhraseOfSyllable(s).firstSyllable + 1; j < s; ++j) count += t_.syllables[j].*marked;
    return count;
  }
  int CountAfter(int s, int SyllableEntry::*marked) const {
    const PhraseEntry& p = PhraseOfSyllable(s);
    int count = 0;
    for (int j = s + 1; j < p.firstSyllable + p.syllables; ++j) count += t_.syllables[j].*marked;
    return count;
  }

  const Tables& t_;
};

std::string Number(int value) { return std::to_string(value); }

class LabelWriter {
 public:
  explicit LabelWriter(const Tables& tables) : t_(tables), f_(tables) {}

  std::string Label(int i) const {
    const SegmentEntry& segment = t_.segments[i];
    // Asks for neighbours up to two places beyond either end of the table; Name answers "x" there,
    // as in both left places of the first label.
    std::string label = Name(i - 2) + "^" + Name(i - 1) + "-" + Name(i) + "+" + Name(i + 1) + "=" + Name(i + 2);
    int s = segment.syllable;
    // With no syllable of its own, a pause takes its neighbouring fields from the segments
    // directly beside it. Where that neighbour is a pause too, or lies outside the utterance, they
    // become zeros.
    if (s < 0) {
      label += "@x_x";
      label += "/A:" + SyllableTriple(SyllableOfSegment(i - 1), "_");
      label += "/B:x-x-x@x-x&x-x#x-x$x-x!x-x;x-x|x";
      label += "/C:" + SyllableTriple(SyllableOfSegment(i + 1), "+");
      label += "/D:" + WordPair(WordOfSegment(i - 1));
      label += "/E:x+x@x+x&x+x#x+x";
      label += "/F:" + WordPair(WordOfSegment(i + 1));
      label += "/G:" + PhrasePair(PhraseOfSegment(i - 1), "_");
      label += "/H:x=x@1=" + Number(static_cast<int>(t_.phrases.size())) + "|0";
      label += "/I:" + PhrasePair(PhraseOfSegment(i + 1), "=");
    } else {
      const SyllableEntry& syllable = t_.syllables[s];
      int w = syllable.word;
      const WordEntry& word = t_.words[w];
      int p = word.phrase;
      const PhraseEntry& phrase = t_.phrases[p];
      // The place from the front and from the back, both from 1: the first of three phones gives
      // "1_3", the last "3_1".
      label += "@" + Number(segment.positionInSyllable + 1) + "_" + Number(syllable.phones - segment.positionInSyllable);
      // The neighbouring syllable may belong to another word or phrase; only the ends of the
      // utterance give zeros. The word fields below work alike.
      label += "/A:" + SyllableTriple(s - 1, "_");
      label += "/B:" + Number(syllable.stress) + "-" + Number(syllable.accented) + "-" + Number(syllable.phones);
      label += "@" + Number(syllable.positionInWord + 1) + "-" + Number(word.syllables - syllable.positionInWord);
      label += "&" + Number(f_.SylIn(s) + 1) + "-" + Number(f_.SylOut(s) + 1);
      label += "#" + Number(f_.StressedIn(s) + 1) + "-" + Number(f_.StressedOut(s) + 1);
      label += "$" + Number(f_.AccentedIn(s) + 1) + "-" + Number(f_.AccentedOut(s) + 1);
      // Distances go in without an added 1, since 0 already says that there is none.
      label += "!" + Number(f_.DistanceBefore(s, &SyllableEntry::stress)) + "-" +
               Number(f_.DistanceAfter(s, &SyllableEntry::stress));
      label += ";" + Number(f_.DistanceBefore(s, &SyllableEntry::accented)) + "-" +
               Number(f_.DistanceAfter(s, &SyllableEntry::accented));
      label += "|" + syllable.vowel;
      label += "/C:" + SyllableTriple(s + 1, "+");
      label += "/D:" + WordPair(w - 1);
      label += "/E:" + word.gpos + "+" + Number(word.syllables);
      label += "@" + Number(f_.WordPosition(w) + 1) + "+" + Number(f_.WordsOut(w));
      label += "&" + Number(f_.ContentIn(w)) + "+" + Number(f_.ContentOut(w));
      label += "#" + Number(f_.ContentBefore(w)) + "+" + Number(f_.ContentAfter(w));
      label += "/F:" + WordPair(w + 1);
      label += "/G:" + PhrasePair(p - 1, "_");
      int sub = f_.SubPhrases(p);
      label += "/H:" + Number(phrase.syllables) + "=" + Number(phrase.words);
      // With 4 phrases in the utterance and sub at 1, this writes "@2=3".
      label += "@" + Number(sub + 1) + "=" + Number(static_cast<int>(t_.phrases.size()) - sub);
      label += "|" + phrase.endTone;
      label += "/I:" + PhrasePair(p + 1, "=");
    }
    // Totals for the whole utterance, the same in every label. A joined clitic counts as neither a
    // syllable nor a word.
    label += "/J:" + Number(static_cast<int>(t_.syllables.size())) + "+" +
             Number(static_cast<int>(t_.words.size())) + "-" + Number(static_cast<int>(t_.phrases.size()));
    return label;
  }

 private:
  std::string Name(int i) const {
    return i >= 0 && i < static_cast<int>(t_.segments.size()) ? t_.segments[i].name : "x";
  }
  // Gives -1 both for a pause and for an index outside the table; the word and phrase lookups
  // below pass it on, and the pair and triple writers turn it into zeros.
  int SyllableOfSegment(int i) const {
    return i >= 0 && i < static_cast<int>(t_.segments.size()) ? t_.segments[i].syllable : -1;
  }
  int WordOfSegment(int i) const {
    int s = SyllableOfSegment(i);
    return s < 0 ? -1 : t_.syllables[s].word;
  }
  int PhraseOfSegment(int i) const {
    int w = WordOfSegment(i);
    return w < 0 ? -1 : t_.words[w].phrase;
  }
  // Stress, accent and length of syllable s; zeros where there is none.
  std::string SyllableTriple(int s, const char* separator) const {
    if (s < 0 || s >= static_cast<int>(t_.syllables.size())) return std::string("0") + separator + "0" + separator + "0";
    const SyllableEntry& syllable = t_.syllables[s];
    return Number(syllable.stress) + separator + Number(syllable.accented) + separator + Number(syllable.phones);
  }
  std::string WordPair(int w) const {
    if (w < 0 || w >= static_cast<int>(t_.words.size())) return "0_0";
    return t_.words[w].gpos + "_" + Number(t_.words[w].syllables);
  }
  std::string PhrasePair(int p, const char* separator) const {
    if (p < 0 || p >= static_cast<int>(t_.phrases.size())) return std::string("0") + separator + "0";
    return Number(t_.phrases[p].syllables) + separator + Number(t_.phrases[p].words);
  }

  const Tables& t_;
  Features f_;
};

}  // namespace

// Labels come in the order of the Segment relation, which matters because the backend pairs them
// with prosodies by index. Without segments the result is empty, and the backend leaves such a
// sentence out. The strings are copies and do not depend on the tables or the utterance.
std::vector<std::string> HtsLabels(cst_utterance* utterance) {
  Tables tables = TablesOf(utterance);
  LabelWriter writer(tables);
  std::vector<std::string> labels;
  for (int i = 0; i < static_cast<int>(tables.segments.size()); ++i) labels.push_back(writer.Label(i));
  return labels;
}

}  // namespace orvtts
