/*
 * Reads SSML markup into pieces, each a row of styled runs in one language with an optional pause
 * after it. ReadSsml runs expat, whose callbacks go through Guarded to handlers that share one
 * SsmlReader: a stack of frames for the open elements and the piece being built. A start tag is
 * checked and pushes a frame with the prosody and language in force inside it; text becomes runs
 * under the top frame; an end tag pops the frame and adds what a text-only element says. The first
 * failure stops the parse. On success Settle drops blank pieces and merges lone pauses.
 */
#include "text/ssml_reader.h"

#include <expat.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>

#include "text/language_tag.h"
#include "text/say_as.h"
#include "text/x_sampa.h"

namespace orvtts {
namespace {

using std::string;
using std::string_view;

const char kSsmlNamespace[] = "http://www.w3.org/2001/10/synthesis";
const char kXmlNamespace[] = "http://www.w3.org/XML/1998/namespace";
const char kSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

// The ranges a span may be said in, nested spans combined.
constexpr double kMinRate = 0.5, kMaxRate = 2.0;
// A factor, like the rate: one octave down to one octave up.
constexpr double kMinPitch = 0.5, kMaxPitch = 2.0;
// Silence is minus infinity and lies outside this range; ReadVolume and Combined let it through on
// purpose.
constexpr double kMinVolumeDb = -40.0, kMaxVolumeDb = 10.0;
// What a relative pitch in Hz is taken against: a typical speaking pitch.
constexpr double kReferencePitchHz = 150.0;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// True for an empty text as well.
bool IsBlankText(string_view text) {
  for (char c : text) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

// The result is at most text.size() if at was, so it can be given to compare or substr, which
// throw beyond that.
size_t SkipBlanks(string_view text, size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// ---- attribute values ----

struct Keyword {
  const char* name;
  double value;
};

// An exact match, case included. On false *result is untouched, so a caller can go on to try other
// forms.
bool FromTable(string_view value, const Keyword* table, size_t size, double* result) {
  for (size_t i = 0; i < size; ++i) {
    if (value == table[i].name) {
      *result = table[i].value;
      return true;
    }
  }
  return false;
}

// A decimal number, unsigned, then unit: "1.5" of "1.5s". Read here rather
// than by strtod, whose decimal point is the caller's locale's.
bool NumberWithUnit(string_view value, string_view unit, double* number) {
  // The value must be longer than its unit, so a bare "%" is refused.
  if (value.size() <= unit.size() || value.substr(value.size() - unit.size()) != unit) return false;
  const string_view digits = value.substr(0, value.size() - unit.size());
  double whole = 0, fraction = 0, scale = 1;
  bool point = false, anyDigit = false;
  for (char c : digits) {
    // Only the first point is taken; a second one falls through to the refusal. For "1.25" whole
    // is 1, and the fraction grows by 2 * 0.1 and 5 * 0.01.
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (point) {
        scale /= 10;
        fraction += (c - '0') * scale;
      } else {
        whole = whole * 10 + (c - '0');
      }
    } else {
      return false;
    }
  }
  *number = whole + fraction;
  // A lone "." has no digit, and a very long row of digits grows to infinity; both are refused.
  return anyDigit && std::isfinite(*number);
}

// A signed change, "+10%" or "-2st": the sign is required.
bool SignedWithUnit(string_view value, string_view unit, double* change) {
  if (value.empty() || (value[0] != '+' && value[0] != '-')) return false;
  // NumberWithUnit takes no sign itself, so "+-5%" is refused.
  if (!NumberWithUnit(value.substr(1), unit, change)) return false;
  if (value[0] == '-') *change = -*change;
  return true;
}

// In milliseconds.
const Keyword kBreakStrengths[] = {{"none", 0},     {"x-weak", 100}, {"weak", 250},
                                   {"medium", 400}, {"strong", 700}, {"x-strong", 1000}};
const Keyword kRates[] = {{"x-slow", 0.5}, {"slow", 0.75}, {"medium", 1.0},
                          {"fast", 1.5},   {"x-fast", 2.0}, {"default", 1.0}};
// In semitones.
const Keyword kPitches[] = {{"x-low", -4}, {"low", -2}, {"medium", 0}, {"high", 2}, {"x-high", 4}, {"default", 0}};
// In dB, added to the volume around the span.
const Keyword kVolumes[] = {{"silent", -std::numeric_limits<double>::infinity()},
                            {"x-soft", -12}, {"soft", -6}, {"medium", 0}, {"loud", 4}, {"x-loud", 8}, {"default", 0}};

struct Emphasis {
  const char* level;
  Prosody prosody;
};
const Emphasis kEmphases[] = {{"strong", {0.9, 1.12, 3.0}},
                              {"moderate", {0.95, 1.06, 2.0}},
                              {"none", {1.0, 1.0, 0.0}},
                              {"reduced", {1.1, 0.94, -3.0}}};

// Gives a factor on the rate around the span: "+10%" and "110%" are both 1.1, "slow" is 0.75.
// *rate may have been written even where false comes back.
bool ReadRate(string_view value, double* rate) {
  double number = 0;
  if (FromTable(value, kRates, std::size(kRates), rate)) return true;
  if (SignedWithUnit(value, "%", &number)) {
    *rate = 1.0 + number / 100.0;
  } else if (NumberWithUnit(value, "%", &number)) {
    *rate = number / 100.0;
  } else {
    return false;
  }
  // The small margin lets the bounds themselves pass where the arithmetic rounds to just beyond
  // them.
  return *rate >= kMinRate - 1e-9 && *rate <= kMaxRate + 1e-9;
}

// Gives a factor: "+12st" is 2, "high" is 2 to the power 2/12, about 1.12, and "+20Hz" is 170/150,
// about 1.13. Unlike a rate, a percentage needs its sign here: "110%" is refused.
bool ReadPitch(string_view value, double* pitch) {
  double number = 0;
  if (FromTable(value, kPitches, std::size(kPitches), &number) || SignedWithUnit(value, "st", &number)) {
    *pitch = std::pow(2.0, number / 12.0);
  } else if (SignedWithUnit(value, "%", &number)) {
    *pitch = 1.0 + number / 100.0;
  } else if (SignedWithUnit(value, "Hz", &number)) {
    *pitch = (kReferencePitchHz + number) / kReferencePitchHz;
  } else {
    return false;
  }
  return *pitch >= kMinPitch - 1e-9 && *pitch <= kMaxPitch + 1e-9;
}

bool ReadVolume(string_view value, double* volumeDb) {
  // Returns before the bounds are checked, which "silent" would fail.
  if (FromTable(value, kVolumes, std::size(kVolumes), volumeDb)) return true;
  if (!SignedWithUnit(value, "dB", volumeDb)) return false;
  return *volumeDb >= kMinVolumeDb && *volumeDb <= kMaxVolumeDb;
}

bool ReadBreakTime(string_view value, int* ms) {
  double number = 0;
  // "500ms" ends in "s" too, but read as seconds it leaves "500m", which is no number, so the two
  // units cannot be mixed up.
  if (NumberWithUnit(value, "ms", &number)) {
  } else if (NumberWithUnit(value, "s", &number)) {
    number *= 1000.0;
  } else {
    return false;
  }
  // Checked before the rounding, so that a huge number never reaches the cast to int.
  if (number > kMaxBreakMs) return false;
  *ms = static_cast<int>(std::lround(number));
  return true;
}

// Rates and pitches multiply, decibels add, and the result is held within the range rather than
// refused: "slow" (0.75) inside "x-slow" (0.5) would be 0.375 and becomes 0.5.
Prosody Combined(const Prosody& outer, const Prosody& inner) {
  Prosody combined;
  combined.rate = std::min(kMaxRate, std::max(kMinRate, outer.rate * inner.rate));
  combined.pitch = std::min(kMaxPitch, std::max(kMinPitch, outer.pitch * inner.pitch));
  const double volume = outer.volumeDb + inner.volumeDb;
  // Silence stays silence: minus infinity plus 8 is still infinite, and the clamp would turn it
  // into -40 dB.
  combined.volumeDb = std::isinf(volume) ? volume : std::min(kMaxVolumeDb, std::max(kMinVolumeDb, volume));
  return combined;
}

// ---- the reader ----

enum class Element { Speak, Paragraph, Sentence, Break, Prosody, Emphasis, SayAs, Sub, Phoneme, Lang, Mark };

struct ElementName {
  const char* name;
  Element element;
  const char* attributes;  // those it takes, each followed by a blank
};
// Takes reads the attributes column name by name and counts on the blank after each, the last one
// included.
const ElementName kElements[] = {
    {"speak", Element::Speak, "version "},         {"p", Element::Paragraph, ""},
    {"s", Element::Sentence, ""},                  {"break", Element::Break, "time strength "},
    {"prosody", Element::Prosody, "rate pitch volume "}, {"emphasis", Element::Emphasis, "level "},
    {"say-as", Element::SayAs, "interpret-as format detail "}, {"sub", Element::Sub, "alias "},
    {"phoneme", Element::Phoneme, "ph alphabet "}, {"lang", Element::Lang, ""},
    {"mark", Element::Mark, "name "}};

const char* NameOf(Element element) {
  for (const ElementName& known : kElements) {
    if (known.element == element) return known.name;
  }
  return "";
}

// Elements that may carry xml:lang.
bool TakesLanguage(Element element) {
  return element == Element::Speak || element == Element::Paragraph || element == Element::Sentence ||
         element == Element::Lang;
}

// What an element holds: anything, text only (kept for it), or nothing.
bool HoldsTextOnly(Element element) {
  return element == Element::SayAs || element == Element::Sub || element == Element::Phoneme;
}
// These still get a frame while they are open, which is how content inside them is noticed and
// refused.
bool IsEmpty(Element element) { return element == Element::Break || element == Element::Mark; }

// What holds inside one open element. A child starts with its parent's prosody and language, so
// popping its frame brings back what was in force before.
struct Frame {
  Element element = Element::Speak;
  Prosody prosody;   // in force inside it
  // Empty where no xml:lang is in force; the language given to ReadSsml then counts.
  string language;   // in force inside it
  // Of a text-only element: how it is said once its text is read.
  SayAsKind sayAs = SayAsKind::Characters;
  string format;
  string said;  // the alias, or the phones in IPA
};

// The state of one parse, shared by the handlers. It does not own the parser, the text or the
// pieces, which must outlive the parse.
struct SsmlReader {
  XML_Parser parser = nullptr;
  const string* text = nullptr;
  size_t offset = 0;  // of what expat reads within text
  string voiceLanguage;
  std::vector<SsmlPiece>* pieces = nullptr;
  Status failure;
  // A plain flag, because making a Status with its message would need memory again.
  bool outOfMemory = false;

  std::vector<Frame> frames;
  SsmlPiece piece;     // being read
  // One buffer is enough, since an element inside a text-only element is refused.
  string heldText;     // of the text-only element being read

  // Null before the root element opens and after it closes. The pointer holds only until frames is
  // changed.
  const Frame* Top() const { return frames.empty() ? nullptr : &frames.back(); }

  // "line 3, column 5" of expat's position (the line only for a text of
  // several lines); columns count characters from 1.
  string Position() const {
    // Expat counts from the start of what it was given, so the part skipped before that is added.
    // It gives -1 where it has no position, which is taken as 0.
    const size_t index = offset + static_cast<size_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(parser)));
    const size_t end = std::min(index, text->size());
    // The search begins one byte before the position, so a line break at the position still
    // belongs to the line it ends. In "a\nbc" at index 3 the break is found at 1, the line starts
    // at 2 and the column is 2.
    const size_t lineStart = text->rfind('\n', end == 0 ? 0 : end - 1);
    const size_t from = lineStart == string::npos || end == 0 ? 0 : lineStart + 1;
    size_t column = 1;
    for (size_t i = from; i < end; ++i) {
      // Continuation bytes of UTF-8 do not count, so "é" is one column.
      if ((static_cast<unsigned char>((*text)[i]) & 0xC0) != 0x80) ++column;
    }
    string where;
    if (text->find('\n') != string::npos) {
      size_t line = 1;
      for (size_t i = 0; i < from; ++i) line += (*text)[i] == '\n';
      where = "line " + std::to_string(line) + ", ";
    }
    return where + "column " + std::to_string(column);
  }

  void Fail(const string& reason) {
    // Only the first failure is kept; a later one would hide the cause.
    if (failure.ok()) failure = Status::Fail(ErrorCode::Markup, "SSML markup, " + Position() + ": " + reason);
    // XML_FALSE makes the stop final, and XML_Parse then returns an error. Expat may still make a
    // callback after this, so the handlers look at failure before they act.
    XML_StopParser(parser, XML_FALSE);
  }

  // Ends the piece being read; the next one starts in the language in force.
  void EndPiece(int breakAfterMs) {
    // -1 means no break; 0 or more is a break of that length, so a break of 0 ms is still one.
    piece.breakAfterMs = breakAfterMs;
    pieces->push_back(std::move(piece));
    piece = SsmlPiece();
    // Taken from the top frame, so a caller that opens or closes an element must push or pop its
    // frame before it calls this.
    piece.language = Top() != nullptr ? Top()->language : string();
  }

  // Needs an open element, as Top() is not checked. What a text-only element says is added after
  // its frame is popped and so takes the prosody of its parent.
  void AddRun(string_view said, RunKind kind) {
    const Prosody prosody = Top()->prosody;
    std::vector<StyledRun>& runs = piece.runs;
    // Expat may hand over one stretch of text in several calls, for instance around "&amp;";
    // joining them keeps a word from being split between runs. Words and phones stay runs of their
    // own.
    if (kind == RunKind::Text && !runs.empty() && runs.back().kind == RunKind::Text &&
        runs.back().prosody == prosody) {
      runs.back().text.append(said);
      return;
    }
    runs.push_back({string(said), prosody, kind});
  }
};

// Expat names elements and attributes "namespace local" (XML_ParserCreateNS).
string_view LocalName(string_view expanded, string_view* space) {
  // Without a namespace there is no blank and *space is left empty. xml:lang arrives as
  // kXmlNamespace, a blank and "lang".
  const size_t blank = expanded.find(' ');
  *space = blank == string_view::npos ? string_view() : expanded.substr(0, blank);
  return blank == string_view::npos ? expanded : expanded.substr(blank + 1);
}

// Compares whole names: a plain search for "at " would be found at the end of "format ".
bool Takes(const ElementName& name, string_view attribute) {
  const string listed = string(attribute) + ' ';
  const string_view attributes = name.attributes;
  for (size_t at = 0; at < attributes.size();) {
    const size_t end = attributes.find(' ', at);
    if (attributes.substr(at, end - at + 1) == listed) return true;
    at = end + 1;
  }
  return false;
}

// An element's attributes as expat gives them: name, value, ..., null.
struct Attributes {
  // Expat's own array, good only during the callback; what is needed later is copied into the
  // frame.
  const char** list;
  // name is the expanded form, so xml:lang must be asked for with its namespace. Null where the
  // attribute is not given.
  const char* Get(string_view name) const {
    for (size_t i = 0; list[i] != nullptr; i += 2) {
      if (name == list[i]) return list[i + 1];
    }
    return nullptr;
  }
};

// Whether an element's attributes are every one known to it, xml:lang where
// it takes one, and none of another namespace but the schema instance's (a
// schemaLocation says nothing about how to speak); false after a failure.
bool CheckAttributes(SsmlReader* reader, const ElementName& name, const Attributes& attributes) {
  for (size_t i = 0; attributes.list[i] != nullptr; i += 2) {
    string_view space;
    const string_view local = LocalName(attributes.list[i], &space);
    if (space == kSchemaInstanceNamespace) continue;
    if (space == kXmlNamespace && local == "lang" && TakesLanguage(name.element)) continue;
    // Accepted on all elements and not used.
    if (space == kXmlNamespace && local == "base") continue;
    // In XML an attribute without a prefix is in no namespace, even where its element is in one.
    if (space.empty() && Takes(name, local)) continue;
    const string shown = space == kXmlNamespace ? "xml:" + string(local) : string(local);
    reader->Fail("<" + string(name.name) + "> attribute \"" + shown + "\" is not supported");
    return false;
  }
  return true;
}

// Reads the attributes of a prosody span into *prosody.
bool ReadProsody(SsmlReader* reader, const Attributes& attributes, Prosody* prosody) {
  struct Value {
    const char* attribute;
    bool (*read)(string_view, double*);
    double* into;
    const char* forms;
  };
  // Each reader writes straight into the member of *prosody it belongs to. An attribute that is
  // not given leaves its member as Prosody sets it.
  const Value values[] = {
      {"rate", ReadRate, &prosody->rate, "x-slow to x-fast, or 50% to 200%"},
      {"pitch", ReadPitch, &prosody->pitch, "x-low to x-high, or a change within an octave: +2st, -10%, +20Hz"},
      {"volume", ReadVolume, &prosody->volumeDb, "silent, x-soft to x-loud, or a change of -40dB to +10dB"}};
  for (const Value& value : values) {
    const char* given = attributes.Get(value.attribute);
    if (given == nullptr) continue;
    if (!value.read(given, value.into)) {
      reader->Fail(string("prosody ") + value.attribute + " " + Quoted(given) + " is not supported: use " +
                   value.forms);
      return false;
    }
  }
  return true;
}

// time wins over strength, which is then not even checked. With neither the pause is 400 ms, the
// same as "medium".
void StartBreak(SsmlReader* reader, const Attributes& attributes) {
  int ms = 400;
  const char* time = attributes.Get("time");
  const char* strength = attributes.Get("strength");
  double fromTable = 0;
  if (time != nullptr) {
    if (!ReadBreakTime(time, &ms)) {
      return reader->Fail("break time " + Quoted(time) + " is not supported: use 0ms to 10s, such as 500ms or 1.5s");
    }
  } else if (strength != nullptr) {
    if (!FromTable(strength, kBreakStrengths, std::size(kBreakStrengths), &fromTable)) {
      return reader->Fail("break strength " + Quoted(strength) + " is not supported: use none, x-weak, weak, " +
                          "medium, strong or x-strong");
    }
    ms = static_cast<int>(fromTable);
    // The piece goes on, so the text on both sides stays together. time="0ms" differs: it ends the
    // piece with a break of 0.
    if (string_view(strength) == "none") return;  // no break at all
  }
  reader->EndPiece(ms);
}

// Reads what a text-only element will say into frame; false after a failure.
bool StartTextOnly(SsmlReader* reader, Element element, const Attributes& attributes, Frame* frame) {
  if (element == Element::SayAs) {
    const char* interpretAs = attributes.Get("interpret-as");
    // Fail returns nothing, so the comma operator supplies the false.
    if (interpretAs == nullptr) return reader->Fail("<say-as> lacks its interpret-as attribute"), false;
    if (!SayAsKindOf(interpretAs, &frame->sayAs)) {
      reader->Fail("say-as interpret-as " + Quoted(interpretAs) + " is not supported: use characters, " +
                   "spell-out, digits, cardinal, number, ordinal, telephone, date, time or currency");
      return false;
    }
    const char* format = attributes.Get("format");
    // Only a date format is checked, because SayAs uses format for dates alone.
    if (format != nullptr && frame->sayAs == SayAsKind::Date && !IsDateFormat(format)) {
      reader->Fail("say-as date format " + Quoted(format) + " is not supported: use mdy, dmy, ymd, md, dm, ym, " +
                   "my, d, m or y");
      return false;
    }
    if (format != nullptr) frame->format = format;
  } else if (element == Element::Sub) {
    const char* alias = attributes.Get("alias");
    if (alias == nullptr) return reader->Fail("<sub> lacks its alias attribute"), false;
    frame->said = alias;
  } else {
    const char* ph = attributes.Get("ph");
    const char* alphabet = attributes.Get("alphabet");
    if (ph == nullptr) return reader->Fail("<phoneme> lacks its ph attribute"), false;
    if (IsBlankText(ph)) return reader->Fail("<phoneme> has no phones in its ph attribute"), false;
    if (alphabet == nullptr || string_view(alphabet) == "ipa") {
      frame->said = ph;
    } else if (string_view(alphabet) == "x-sampa") {
      string unknown;
      // Converted here, so that said holds IPA whichever alphabet was given.
      if (!XSampaToIpa(ph, &frame->said, &unknown)) {
        reader->Fail("phoneme " + Quoted(ph) + " holds " + Quoted(unknown) + ", no X-SAMPA symbol");
        return false;
      }
    } else {
      reader->Fail("phoneme alphabet " + Quoted(alphabet) + " is not supported: use ipa or x-sampa");
      return false;
    }
  }
  return true;
}

// Checks the name, its place and its attributes before it changes any state. The new frame is
// built apart from the stack and pushed only once its element has been accepted.
void ReadStartElement(SsmlReader* reader, const char* expanded, const char** list) {
  if (!reader->failure.ok()) return;
  string_view space;
  const string_view local = LocalName(expanded, &space);
  const Frame* top = reader->Top();
  // An element without a namespace is taken as SSML, so a <speak> without xmlns is read too.
  if (!space.empty() && space != kSsmlNamespace) {
    return reader->Fail("<" + string(local) + "> of namespace " + Quoted(space) + " is not supported");
  }
  const ElementName* name = nullptr;
  for (const ElementName& known : kElements) {
    if (local == known.name) name = &known;
  }
  if (name == nullptr) return reader->Fail("<" + string(local) + "> is not supported");
  if (top == nullptr && name->element != Element::Speak) return reader->Fail("the root element is not <speak>");
  if (top != nullptr && name->element == Element::Speak) return reader->Fail("<speak> inside <speak>");
  if (top != nullptr && (HoldsTextOnly(top->element) || IsEmpty(top->element))) {
    return reader->Fail("<" + string(local) + "> inside <" + NameOf(top->element) + ">");
  }
  const Attributes attributes{list};
  if (!CheckAttributes(reader, *name, attributes)) return;

  Frame frame;
  frame.element = name->element;
  if (top != nullptr) {
    frame.prosody = top->prosody;
    frame.language = top->language;
  }
  // CheckAttributes has let xml:lang through only on elements that take it. Without one, the
  // language copied from the parent stays.
  const char* language = attributes.Get(string(kXmlNamespace) + " lang");
  if (language != nullptr && !LanguageTagCode(language, &frame.language)) {
    return reader->Fail("xml:lang " + Quoted(language) + " is not a language tag");
  }
  if (name->element == Element::Lang && language == nullptr) return reader->Fail("<lang> lacks its xml:lang attribute");

  switch (name->element) {
    // No text comes before the root element, so the piece just begun is still empty and only needs
    // its language.
    case Element::Speak: reader->piece.language = frame.language; break;
    case Element::Paragraph:
    case Element::Sentence:
    case Element::Lang:
      // Pushed before EndPiece, so that the next piece starts in this element's language. The text
      // before it ends without a break. The return is needed because the push at the end would add
      // the frame twice.
      reader->frames.push_back(frame);
      reader->EndPiece(-1);
      return;
    case Element::Break:
      StartBreak(reader, attributes);
      if (!reader->failure.ok()) return;
      break;
    case Element::Prosody: {
      Prosody asked;
      if (!ReadProsody(reader, attributes, &asked)) return;
      frame.prosody = Combined(frame.prosody, asked);
      break;
    }
    case Element::Emphasis: {
      const char* level = attributes.Get("level");
      const Emphasis* chosen = nullptr;
      for (const Emphasis& emphasis : kEmphases) {
        // No level means "moderate". That one is in the table, so level is not null where the
        // message below quotes it.
        if (string_view(level != nullptr ? level : "moderate") == emphasis.level) chosen = &emphasis;
      }
      if (chosen == nullptr) {
        return reader->Fail("emphasis level " + Quoted(level) + " is not supported: use strong, moderate, none " +
                            "or reduced");
      }
      frame.prosody = Combined(frame.prosody, chosen->prosody);
      break;
    }
    case Element::SayAs:
    case Element::Sub:
    case Element::Phoneme:
      if (!StartTextOnly(reader, name->element, attributes, &frame)) return;
      // The text of an earlier element is still there, as the end tag does not clear it.
      reader->heldText.clear();
      break;
    // Says nothing and does not end the piece, so the text on both sides can still join into one
    // run.
    case Element::Mark: break;
  }
  reader->frames.push_back(std::move(frame));
}

void ReadEndElement(SsmlReader* reader, const char*) {
  // The end of an element refused at its start, which has no frame.
  if (!reader->failure.ok() || reader->frames.empty()) return;
  // Popped first, so that EndPiece and AddRun see the parent. A text-only element is never the
  // root, so it has a parent for AddRun.
  Frame frame = std::move(reader->frames.back());
  reader->frames.pop_back();
  switch (frame.element) {
    case Element::Speak: reader->EndPiece(-1); break;
    case Element::Paragraph:
    case Element::Sentence:
    case Element::Lang: reader->EndPiece(-1); break;
    case Element::SayAs: {
      string words;
      const string& language = frame.language.empty() ? reader->voiceLanguage : frame.language;
      if (SayAs(frame.sayAs, frame.format, reader->heldText, language, &words)) {
        reader->AddRun(words, RunKind::Words);
      } else {
        // A text that does not fit its kind, such as a date with month 13, is no error: the voice
        // reads it as plain text.
        reader->AddRun(reader->heldText, RunKind::Text);
      }
      break;
    }
    // The alias takes the place of the element's own text, as the phones do below; the held text
    // is dropped.
    case Element::Sub: reader->AddRun(frame.said, RunKind::Text); break;
    case Element::Phoneme: reader->AddRun(frame.said, RunKind::Phonemes); break;
    default: break;
  }
}

void ReadCharacterData(SsmlReader* reader, const char* data, int length) {
  const string_view text(data, static_cast<size_t>(length));
  const Frame* top = reader->Top();
  if (top == nullptr || !reader->failure.ok()) return;
  // Gathered until the end tag, since the text may come in parts and SayAs needs it whole.
  if (HoldsTextOnly(top->element)) {
    reader->heldText.append(text);
  } else if (IsEmpty(top->element)) {
    // Blanks and line breaks between the tags of <break></break> are let pass.
    if (!IsBlankText(text)) reader->Fail("<" + string(NameOf(top->element)) + "> holds text");
  } else {
    reader->AddRun(text, RunKind::Text);
  }
}

// expat is C: no exception may pass through its frames. A handler that runs
// out of memory stops the parse, which then fails with that.
template <typename... Arguments>
void Guarded(void (*handler)(SsmlReader*, Arguments...), void* data, Arguments... arguments) {
  auto* reader = static_cast<SsmlReader*>(data);
  try {
    handler(reader, arguments...);
  } catch (...) {
    reader->outOfMemory = true;
    XML_StopParser(reader->parser, XML_FALSE);
  }
}

// A document type declaration is where a text could define entities. With it refused, only XML's
// own five, such as "&amp;", and character references are left.
void RefuseDoctype(SsmlReader* reader) { reader->Fail("document type declarations are not supported"); }

void XMLCALL StartElement(void* data, const char* name, const char** attributes) {
  Guarded(ReadStartElement, data, name, attributes);
}
void XMLCALL EndElement(void* data, const char* name) { Guarded(ReadEndElement, data, name); }
void XMLCALL CharacterData(void* data, const char* text, int length) { Guarded(ReadCharacterData, data, text, length); }
void XMLCALL StartDoctype(void* data, const char*, const char*, const char*, int) { Guarded(RefuseDoctype, data); }
void XMLCALL EntityDeclaration(void* data, const char*, int, const char*, int, const char*, const char*, const char*,
                               const char*) {
  Guarded(RefuseDoctype, data);
}
int XMLCALL RefuseExternalEntity(XML_Parser parser, const char*, const char*, const char*, const char*) {
  Guarded(RefuseDoctype, XML_GetUserData(parser));
  // Tells expat that the entity failed, which makes the parse fail as well.
  return XML_STATUS_ERROR;
}

// Pieces as the voices take them: blank ones dropped, a pause alone added to
// the pause before it, each piece told whether a break comes before it.
void Settle(std::vector<SsmlPiece>* read) {
  std::vector<SsmlPiece> settled;
  for (SsmlPiece& piece : *read) {
    bool blank = true;
    // Words and phones always count as content; only plain text can make a piece blank.
    for (const StyledRun& run : piece.runs) blank = blank && run.kind == RunKind::Text && IsBlankText(run.text);
    if (blank) piece.runs.clear();
    if (piece.runs.empty()) {
      // Blank and without a break, such as the line breaks between two paragraphs: nothing of it
      // is kept.
      if (piece.breakAfterMs < 0) continue;
      if (!settled.empty()) {
        // max turns "no break" (-1) into 0 before the sum: -1 and 500 give 500, while 400 and 500
        // give 900.
        settled.back().breakAfterMs = std::max(settled.back().breakAfterMs, 0) + piece.breakAfterMs;
        continue;
      }
    }
    // A pause at the very start has no piece to join, so it stays as a piece without runs, and the
    // next piece counts as after a break.
    piece.afterBreak = !settled.empty() ? settled.back().breakAfterMs >= 0 : false;
    settled.push_back(std::move(piece));
  }
  *read = std::move(settled);
}

}  // namespace

// Looks only at how the text begins; whether the markup is well formed shows in ReadSsml.
bool IsSsml(string_view text) {
  size_t at = SkipBlanks(text, text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0);
  // The character after "<?xml" is checked so that "<?xml-stylesheet" is not taken for the
  // declaration.
  if (text.compare(at, 5, "<?xml") == 0 && at + 5 < text.size() && (IsBlank(text[at + 5]) || text[at + 5] == '?')) {
    const size_t end = text.find("?>", at);
    if (end == string_view::npos) return false;
    at = SkipBlanks(text, end + 2);
  }
  if (text.compare(at, 6, "<speak") != 0 || at + 6 >= text.size()) return false;
  const char after = text[at + 6];
  // Keeps "<speaker>" from being taken for "<speak>".
  return IsBlank(after) || after == '>' || after == '/';
}

Status ReadSsml(const string& text, const string& language, std::vector<SsmlPiece>* pieces) {
  pieces->clear();
  SsmlReader reader;
  // The text is UTF-8 whatever its declaration says: it was decoded already.
  std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreateNS("UTF-8", ' '), XML_ParserFree);
  // The unique_ptr frees the parser on each return from here on.
  if (parser == nullptr) return Status::Fail(ErrorCode::NoMemory, "out of memory reading SSML markup");
  reader.parser = parser.get();
  reader.text = &text;
  // Expat accepts an XML declaration only at the very start of its input, so a byte order mark and
  // blanks before it are skipped. Position adds the offset back.
  reader.offset = SkipBlanks(text, text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0);
  reader.voiceLanguage = language;
  reader.pieces = pieces;
  // Points to a local, which is enough because the whole parse ends before this function returns.
  XML_SetUserData(reader.parser, &reader);
  XML_SetElementHandler(reader.parser, StartElement, EndElement);
  XML_SetCharacterDataHandler(reader.parser, CharacterData);
  XML_SetStartDoctypeDeclHandler(reader.parser, StartDoctype);
  XML_SetEntityDeclHandler(reader.parser, EntityDeclaration);
  XML_SetExternalEntityRefHandler(reader.parser, RefuseExternalEntity);
  // Expat passes this as the first argument of RefuseExternalEntity, which gets to the reader
  // through the parser's user data.
  XML_SetExternalEntityRefHandlerArg(reader.parser, reader.parser);
  const string_view body = string_view(text).substr(reader.offset);
  // The whole text goes in one call. XML_TRUE marks it as the last, so an element left open is an
  // error.
  const XML_Status parsed = XML_Parse(reader.parser, body.data(), static_cast<int>(body.size()), XML_TRUE);
  // Comes first, because stopping the parser makes parsed an error too; the branch below would
  // then report the stop instead of the lack of memory.
  if (reader.outOfMemory) {
    reader.failure = Status::Fail(ErrorCode::NoMemory, "out of memory reading SSML markup");
  } else if (parsed != XML_STATUS_OK && reader.failure.ok()) {
    // Expat's own refusal, such as tags that do not match. The parser still has the position,
    // which Fail puts in the message.
    reader.Fail(XML_ErrorString(XML_GetErrorCode(reader.parser)));
  }
  if (!reader.failure.ok()) {
    // Pieces finished before the failure are not handed out, so a caller gets all of the text or
    // none.
    pieces->clear();
    return reader.failure;
  }
  Settle(pieces);
  return Status::Ok();
}

}  // namespace orvtts
