#include "text/pronunciation_lexicon.h"

#include <expat.h>
#include <strings.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <new>

#include "text/language_tag.h"
#include "text/text_decoding.h"
#include "text/text_file.h"

namespace orvtts {
namespace {

// Far more than any hand-kept lexicon; a bound so that a wrong file named by
// mistake (a disk image) is refused rather than read.
constexpr size_t kMaxLexiconBytes = 16 * 1024 * 1024;

const char kPlsNamespace[] = "http://www.w3.org/2005/01/pronunciation-lexicon";
const char kXmlNamespace[] = "http://www.w3.org/XML/1998/namespace";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Trimmed, with every run of blanks inside made one blank.
std::string Collapsed(const std::string& text) {
  std::string collapsed;
  bool blank = false;
  for (char c : text) {
    if (IsBlank(c)) {
      blank = !collapsed.empty();
      continue;
    }
    if (blank) collapsed += ' ';
    blank = false;
    collapsed += c;
  }
  return collapsed;
}

// A language tag's code, "mul" and "und" standing for every language: an
// empty code.
bool LanguageCode(const std::string& text, std::string* code) {
  if (!LanguageTagCode(text, code)) return false;
  if (*code == "mul" || *code == "und") code->clear();
  return true;
}

size_t Characters(const std::string& text) {
  size_t characters = 0;
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return characters;
}

// what: "the word is", "the phones are".
std::string TooLong(const char* what) {
  return what + std::string(" longer than ") + std::to_string(kMaxLexiconEntryCharacters) + " characters";
}

std::string TooManyEntries() {
  return "more than " + std::to_string(kMaxLexiconEntries) + " entries in the lexicons together";
}

std::string TooMuchText() {
  return "the lexicons' words and pronunciations together pass " +
         std::to_string(kMaxLexiconTextBytes / (1024 * 1024)) + " MiB";
}

// Appends the entries of one file to what the files before it gave, within
// the bounds that hold for all of them together.
class EntryBudget {
 public:
  explicit EntryBudget(std::vector<LexiconEntry>* entries) : entries_(entries), before_(entries->size()) {
    for (const LexiconEntry& entry : *entries) textBytes_ += TextBytes(entry);
  }
  size_t entries() const { return entries_->size(); }
  size_t textBytes() const { return textBytes_; }

  // The entry as read at file, line; refused where it or the total is too long.
  Status Add(LexiconEntry entry) {
    auto refuse = [&](const std::string& reason) { return LexiconFailure(entry.file, entry.line, reason); };
    if (Characters(entry.grapheme) > kMaxLexiconEntryCharacters) return refuse(TooLong("the word is"));
    if (Characters(entry.alias) > kMaxLexiconEntryCharacters) return refuse(TooLong("the respelling is"));
    if (Characters(entry.ipa) > kMaxLexiconEntryCharacters) return refuse(TooLong("the phones are"));
    if (entries_->size() >= kMaxLexiconEntries) return refuse(TooManyEntries());
    textBytes_ += TextBytes(entry);
    if (textBytes_ > kMaxLexiconTextBytes) return refuse(TooMuchText());
    entries_->push_back(std::move(entry));
    return Status::Ok();
  }
  // Drops what this file added, where it is refused.
  void Undo() { entries_->resize(before_); }

 private:
  static size_t TextBytes(const LexiconEntry& entry) {
    return entry.grapheme.size() + entry.alias.size() + entry.ipa.size();
  }
  std::vector<LexiconEntry>* entries_;
  size_t before_;
  size_t textBytes_ = 0;
};

std::string OutOfMemory(const std::string& name) {
  return "pronunciation lexicon " + Quoted(name) + ": out of memory reading it";
}

// ---- the plain form ----

// Reads one line that is neither blank nor a comment.
Status ParsePlainLine(const std::string& line, const std::string& name, int number, LexiconEntry* entry) {
  auto refuse = [&](const std::string& reason) { return LexiconFailure(name, number, reason); };
  std::string rest = Collapsed(line);

  size_t firstBlank = rest.find(' ');
  if (firstBlank != std::string::npos && firstBlank > 0 && rest[firstBlank - 1] == ':' && rest[0] != '"') {
    std::string tag = rest.substr(0, firstBlank - 1);
    if (!LanguageCode(tag, &entry->language)) return refuse(Quoted(tag) + " is not a language tag");
    rest.erase(0, firstBlank + 1);
  }

  size_t equals;
  if (!rest.empty() && rest[0] == '"') {
    size_t closing = rest.find('"', 1);
    if (closing == std::string::npos) return refuse("the quoted word lacks its closing quote");
    entry->grapheme = Collapsed(rest.substr(1, closing - 1));
    entry->matchCase = true;
    equals = rest.find_first_not_of(' ', closing + 1);
    if (equals == std::string::npos || rest[equals] != '=') {
      return refuse("expected \"=\" after the quoted word");
    }
  } else {
    equals = rest.find('=');
    if (equals == std::string::npos) return refuse("expected \"word = pronunciation\"");
    entry->grapheme = Collapsed(rest.substr(0, equals));
  }
  if (entry->grapheme.empty()) return refuse("no word before \"=\"");

  std::string said = Collapsed(rest.substr(equals + 1));
  if (said.empty()) return refuse("no pronunciation after \"=\"");
  if (said[0] == '/') {
    if (said.size() < 2 || said.back() != '/') return refuse("the phones lack their closing \"/\"");
    entry->ipa = Collapsed(said.substr(1, said.size() - 2));
    if (entry->ipa.empty()) return refuse("no phones between the slashes");
  } else {
    entry->alias = said;
  }
  return Status::Ok();
}

// ---- PLS ----

// What is being read, and what the current lexeme holds so far.
struct PlsReader {
  XML_Parser parser = nullptr;
  std::string name;
  EntryBudget* budget = nullptr;
  Status failure;
  bool outOfMemory = false;  // a handler ran out of memory: the parse stopped

  bool inRoot = false;
  std::string language;
  std::string alphabet;
  int ignoredDepth = 0;  // inside <metadata> or <example>, whatever it holds

  struct Pronunciation {
    bool isAlias;
    bool preferred;
    std::string text;
    int line;
  };
  bool inLexeme = false;
  std::vector<std::pair<std::string, int>> graphemes;
  std::vector<Pronunciation> pronunciations;
  std::string* collecting = nullptr;  // the text of the grapheme, phoneme or alias being read
  const char* collected = nullptr;    // what that is, for a refusal
  size_t pendingBytes = 0;            // the text of the lexeme's elements so far

  int Line() const { return static_cast<int>(XML_GetCurrentLineNumber(parser)); }
  void Fail(const std::string& reason) {
    if (failure.ok()) failure = LexiconFailure(name, Line(), reason);
    XML_StopParser(parser, XML_FALSE);
  }
};

// Expat names elements and attributes "namespace local" (see XML_ParserCreateNS).
std::string LocalName(const char* expanded, bool* inPls) {
  const char* blank = std::strchr(expanded, ' ');
  if (blank == nullptr) {
    *inPls = true;  // no namespace declared: taken as PLS
    return expanded;
  }
  *inPls = std::string(expanded, blank) == kPlsNamespace;
  return blank + 1;
}

const char* Attribute(const char** attributes, const std::string& expandedName) {
  for (size_t i = 0; attributes[i] != nullptr; i += 2) {
    if (expandedName == attributes[i]) return attributes[i + 1];
  }
  return nullptr;
}

bool IsIpa(const char* alphabet) { return alphabet != nullptr && strcasecmp(alphabet, "ipa") == 0; }

void StartRoot(PlsReader* reader, const std::string& local, bool inPls, const char** attributes) {
  if (local != "lexicon" || !inPls) return reader->Fail("the root element is <" + local + ">, not PLS's <lexicon>");
  const char* version = Attribute(attributes, "version");
  if (version == nullptr || std::strcmp(version, "1.0") != 0) {
    return reader->Fail("the lexicon's version is " + (version != nullptr ? Quoted(version) : "missing") +
                        ": PLS 1.0 is read");
  }
  const char* alphabet = Attribute(attributes, "alphabet");
  if (alphabet == nullptr) return reader->Fail("the lexicon has no alphabet attribute");
  const char* language = Attribute(attributes, std::string(kXmlNamespace) + " lang");
  if (language == nullptr) return reader->Fail("the lexicon has no xml:lang attribute");
  if (!LanguageCode(language, &reader->language)) {
    return reader->Fail(Quoted(language) + " is not a language tag");
  }
  reader->alphabet = alphabet;
  reader->inRoot = true;
}

// A lexeme's graphemes and pronunciations are held until it ends: as many
// as the entries may still be.
bool RoomForAnElement(PlsReader* reader) {
  if (reader->budget->entries() + reader->graphemes.size() + reader->pronunciations.size() < kMaxLexiconEntries) {
    return true;
  }
  reader->Fail(TooManyEntries());
  return false;
}

void ReadStartElement(PlsReader* reader, const char* expanded, const char** attributes) {
  if (reader->ignoredDepth > 0) {
    ++reader->ignoredDepth;
    return;
  }
  bool inPls = false;
  std::string local = LocalName(expanded, &inPls);
  if (!reader->inRoot) return StartRoot(reader, local, inPls, attributes);
  if (!inPls) return reader->Fail("element <" + local + "> is not PLS's");
  if (!reader->inLexeme) {
    if (local == "meta" || local == "metadata") {
      reader->ignoredDepth = 1;
    } else if (local == "lexeme") {
      reader->inLexeme = true;
      reader->graphemes.clear();
      reader->pronunciations.clear();
    } else {
      reader->Fail("unexpected element <" + local + "> outside a <lexeme>");
    }
    return;
  }
  if (reader->collecting != nullptr) return reader->Fail("element <" + local + "> inside a grapheme, phoneme or alias");
  if (local == "example") {
    reader->ignoredDepth = 1;
  } else if (local == "grapheme") {
    if (!RoomForAnElement(reader)) return;
    reader->graphemes.emplace_back("", reader->Line());
    reader->collecting = &reader->graphemes.back().first;
    reader->collected = "the word is";
  } else if (local == "phoneme" || local == "alias") {
    bool isAlias = local == "alias";
    const char* alphabet = Attribute(attributes, "alphabet");
    if (!isAlias && !IsIpa(alphabet != nullptr ? alphabet : reader->alphabet.c_str())) {
      return reader->Fail("phoneme alphabet " + Quoted(alphabet != nullptr ? alphabet : reader->alphabet) +
                          " is not supported: use \"ipa\"");
    }
    const char* prefer = Attribute(attributes, "prefer");
    bool preferred = prefer != nullptr && std::strcmp(prefer, "true") == 0;
    if (!RoomForAnElement(reader)) return;
    reader->pronunciations.push_back({isAlias, preferred, "", reader->Line()});
    reader->collecting = &reader->pronunciations.back().text;
    reader->collected = isAlias ? "the respelling is" : "the phones are";
  } else {
    reader->Fail("unexpected element <" + local + "> in a <lexeme>");
  }
}

// A lexeme read whole: one entry for each of its graphemes, said the
// preferred way (PLS: the first marked prefer="true", else the first).
void EndLexeme(PlsReader* reader) {
  reader->inLexeme = false;
  reader->pendingBytes = 0;
  if (reader->graphemes.empty()) return reader->Fail("a <lexeme> without a <grapheme>");
  if (reader->pronunciations.empty()) return reader->Fail("a <lexeme> without a <phoneme> or an <alias>");
  const PlsReader::Pronunciation* chosen = &reader->pronunciations.front();
  for (const auto& pronunciation : reader->pronunciations) {
    if (pronunciation.preferred) {
      chosen = &pronunciation;
      break;
    }
  }
  std::string said = Collapsed(chosen->text);
  if (said.empty()) {
    reader->failure = LexiconFailure(reader->name, chosen->line, chosen->isAlias ? "an empty <alias>" : "an empty <phoneme>");
    XML_StopParser(reader->parser, XML_FALSE);
    return;
  }
  for (const auto& [text, line] : reader->graphemes) {
    std::string grapheme = Collapsed(text);
    if (grapheme.empty()) {
      reader->failure = LexiconFailure(reader->name, line, "an empty <grapheme>");
      XML_StopParser(reader->parser, XML_FALSE);
      return;
    }
    LexiconEntry entry;
    entry.grapheme = grapheme;
    entry.language = reader->language;
    (chosen->isAlias ? entry.alias : entry.ipa) = said;
    entry.file = reader->name;
    entry.line = chosen->line;
    Status added = reader->budget->Add(std::move(entry));
    if (!added.ok()) {
      reader->failure = added;
      XML_StopParser(reader->parser, XML_FALSE);
      return;
    }
  }
}

void ReadEndElement(PlsReader* reader, const char* expanded) {
  if (reader->ignoredDepth > 0) {
    --reader->ignoredDepth;
    return;
  }
  bool inPls = false;
  std::string local = LocalName(expanded, &inPls);
  if (reader->collecting != nullptr) {
    reader->collecting = nullptr;
  } else if (local == "lexeme" && reader->inLexeme) {
    EndLexeme(reader);
  }
}

// Text is refused as it comes, before entities expanded into it can grow
// past the bounds: an element's text may hold blanks beyond its characters,
// which collapse later, but not without end.
void ReadCharacterData(PlsReader* reader, const char* text, int length) {
  if (reader->collecting == nullptr || reader->ignoredDepth != 0) return;
  reader->collecting->append(text, length);
  reader->pendingBytes += static_cast<size_t>(length);
  if (reader->collecting->size() > 16 * kMaxLexiconEntryCharacters) return reader->Fail(TooLong(reader->collected));
  if (reader->budget->textBytes() + reader->pendingBytes > kMaxLexiconTextBytes) return reader->Fail(TooMuchText());
}

// expat is C: no exception may pass through its frames. A handler that runs
// out of memory stops the parse, which then fails with that.
template <typename... Arguments>
void Guarded(void (*handler)(PlsReader*, Arguments...), void* data, Arguments... arguments) {
  auto* reader = static_cast<PlsReader*>(data);
  try {
    handler(reader, arguments...);
  } catch (...) {
    reader->outOfMemory = true;
    XML_StopParser(reader->parser, XML_FALSE);
  }
}

void XMLCALL StartElement(void* data, const char* expanded, const char** attributes) {
  Guarded(ReadStartElement, data, expanded, attributes);
}
void XMLCALL EndElement(void* data, const char* expanded) { Guarded(ReadEndElement, data, expanded); }
void XMLCALL CharacterData(void* data, const char* text, int length) { Guarded(ReadCharacterData, data, text, length); }

// A document type declaration may name external entities; none is fetched
// (expat loads nothing of its own), and one that is referred to is refused.
int XMLCALL RefuseExternalEntity(XML_Parser parser, const char*, const char*, const char*, const char*) {
  auto* reader = static_cast<PlsReader*>(XML_GetUserData(parser));
  try {
    if (reader->failure.ok()) reader->failure = LexiconFailure(reader->name, reader->Line(), "external entities are not read");
  } catch (...) {
    reader->outOfMemory = true;
  }
  return XML_STATUS_ERROR;
}

// expat skips a reference to an entity it has no declaration of where the
// declarations may lie outside the file: in an external document type or an
// external parameter entity, neither of which is read (and expat reads no
// declaration after such a parameter entity). The text would then be
// silently missing, so the file is refused.
void XMLCALL RefuseSkippedEntity(void* data, const char* name, int) {
  auto* reader = static_cast<PlsReader*>(data);
  try {
    reader->Fail("the entity &" + std::string(name) +
                 "; is declared outside the file or after an external parameter entity, and is not read");
  } catch (...) {
    reader->outOfMemory = true;
    XML_StopParser(reader->parser, XML_FALSE);
  }
}

Status ReadWhole(const std::string& path, std::string* contents) {
  FileReadFailure failure;
  if (ReadRegularFile(path, kMaxLexiconBytes, contents, &failure)) return Status::Ok();
  switch (failure.kind) {
    case FileReadFailure::Kind::Directory:
    case FileReadFailure::Kind::NotRegular: return LexiconFailure(path, 0, "not a regular file");
    case FileReadFailure::Kind::TooLarge:
      return LexiconFailure(path, 0, "larger than " + std::to_string(kMaxLexiconBytes / (1024 * 1024)) + " MiB");
    case FileReadFailure::Kind::System: break;
  }
  return LexiconFailure(path, 0, std::strerror(failure.error));
}

// UTF-32, or UTF-16 without its byte order mark, would be read as Latin-1
// holding NULs and say nothing of what the file means.
Status RefuseWhatIsNoTextFile(const std::string& contents, const std::string& path) {
  if (contents.compare(0, 4, std::string("\xFF\xFE\0\0", 4)) == 0 ||
      contents.compare(0, 4, std::string("\0\0\xFE\xFF", 4)) == 0) {
    return LexiconFailure(path, 0, "UTF-32 is not read: save the file as UTF-8");
  }
  if (contents.compare(0, 2, "\xFF\xFE") == 0 || contents.compare(0, 2, "\xFE\xFF") == 0) return Status::Ok();
  size_t nul = contents.find('\0');
  if (nul == std::string::npos) return Status::Ok();
  int line = 1;
  for (size_t i = 0; i < nul; ++i) {
    line += contents[i] == '\n' || (contents[i] == '\r' && contents[i + 1] != '\n');
  }
  return LexiconFailure(path, line, "a NUL byte: the file is not UTF-8, Latin-1 or UTF-16 with a byte order mark");
}

}  // namespace

bool LanguageApplies(const std::string& language, const std::string& voiceLanguage) {
  if (language.empty() || language == voiceLanguage) return true;
  auto within = [](const std::string& narrow, const std::string& broad) {
    return narrow.size() > broad.size() && narrow.compare(0, broad.size(), broad) == 0 && narrow[broad.size()] == '-';
  };
  return within(voiceLanguage, language) || within(language, voiceLanguage);
}

// Lines end in LF, CR LF or CR alone (as old Mac editors save).
Status ParsePlainLexicon(const std::string& text, const std::string& name, std::vector<LexiconEntry>* entries) {
  EntryBudget budget(entries);
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int number = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    ++number;
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    std::string content = Collapsed(line);
    if (content.empty() || content[0] == '#') continue;
    LexiconEntry entry;
    entry.file = name;
    entry.line = number;
    Status status = ParsePlainLine(content, name, number, &entry);
    if (status.ok()) status = budget.Add(std::move(entry));
    if (!status.ok()) {
      budget.Undo();
      return status;
    }
  }
  return Status::Ok();
}

Status ParsePlsLexicon(const std::string& text, const std::string& name, std::vector<LexiconEntry>* entries) {
  PlsReader reader;
  std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreateNS(nullptr, ' '), XML_ParserFree);
  reader.parser = parser.get();
  if (reader.parser == nullptr) return Status::Fail(ErrorCode::NoMemory, OutOfMemory(name));
  EntryBudget budget(entries);
  reader.name = name;
  reader.budget = &budget;
  XML_SetUserData(reader.parser, &reader);
  XML_SetElementHandler(reader.parser, StartElement, EndElement);
  XML_SetCharacterDataHandler(reader.parser, CharacterData);
  XML_SetExternalEntityRefHandler(reader.parser, RefuseExternalEntity);
  XML_SetExternalEntityRefHandlerArg(reader.parser, reader.parser);
  XML_SetSkippedEntityHandler(reader.parser, RefuseSkippedEntity);
  XML_Status parsed = XML_Parse(reader.parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
  if (reader.outOfMemory || XML_GetErrorCode(reader.parser) == XML_ERROR_NO_MEMORY) {
    reader.failure = Status::Fail(ErrorCode::NoMemory, OutOfMemory(name));
  } else if (parsed != XML_STATUS_OK && reader.failure.ok()) {
    reader.failure = LexiconFailure(name, reader.Line(), XML_ErrorString(XML_GetErrorCode(reader.parser)));
  }
  if (!reader.failure.ok()) {
    budget.Undo();
    return reader.failure;
  }
  return Status::Ok();
}

Status ReadPronunciationLexicon(const std::string& path, std::vector<LexiconEntry>* entries) {
  try {
    std::string contents;
    Status status = ReadWhole(path, &contents);
    if (!status.ok()) return status;
    status = RefuseWhatIsNoTextFile(contents, path);
    if (!status.ok()) return status;
    // Decoded as any text file (byte order marks, UTF-16, Latin-1, no control
    // characters), so that an entry holds nothing a message could not; expat
    // reads the bytes themselves, as XML declares its own encoding.
    const std::string text = DecodeTextFile(contents);
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    bool xml = first < text.size() && text[first] == '<';
    return xml ? ParsePlsLexicon(contents, path, entries) : ParsePlainLexicon(text, path, entries);
  } catch (const std::bad_alloc&) {
    return Status::Fail(ErrorCode::NoMemory, OutOfMemory(path));
  }
}

Status ReadPronunciationLexicons(const std::string& pathList, std::vector<LexiconEntry>* entries) {
  size_t start = 0;
  while (start <= pathList.size()) {
    size_t colon = pathList.find(':', start);
    if (colon == std::string::npos) colon = pathList.size();
    std::string path = pathList.substr(start, colon - start);
    start = colon + 1;
    if (path.empty()) continue;
    Status status = ReadPronunciationLexicon(path, entries);
    if (!status.ok()) return status;
  }
  return Status::Ok();
}

Status LexiconFailure(const std::string& file, int line, const std::string& reason) {
  std::string message = "pronunciation lexicon " + Quoted(file);
  if (line > 0) message += ", line " + std::to_string(line);
  message += ": ";
  for (size_t i = 0; i < reason.size(); ++i) {
    auto byte = static_cast<unsigned char>(reason[i]);
    auto next = i + 1 < reason.size() ? static_cast<unsigned char>(reason[i + 1]) : 0;
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      ++i;  // a C1 control, U+0080 to U+009F, in UTF-8
      byte = ' ';
    } else if (byte < 0x20 || byte == 0x7F) {
      byte = ' ';
    }
    message += static_cast<char>(byte);
  }
  return Status::Fail(ErrorCode::Lexicon, message);
}

}  // namespace orvtts
