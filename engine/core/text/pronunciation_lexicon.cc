#include "text/pronunciation_lexicon.h"

#include <expat.h>
#include <strings.h>

#include <cctype>
#include <cstring>
#include <memory>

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

// "en_US" -> "en-us"; false when text is no language tag (letters, digits and
// dashes, starting with two to eight letters). "mul" and "und" stand for
// every language: an empty code.
bool LanguageCode(const std::string& text, std::string* code) {
  code->clear();
  size_t letters = 0;
  while (letters < text.size() && std::isalpha(static_cast<unsigned char>(text[letters]))) ++letters;
  if (letters < 2 || letters > 8) return false;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '_' || c == '-') {
      *code += '-';
    } else if (std::isalnum(u)) {
      *code += static_cast<char>(std::tolower(u));
    } else {
      return false;
    }
  }
  if (code->back() == '-') return false;
  if (*code == "mul" || *code == "und") code->clear();
  return true;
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
  std::vector<LexiconEntry>* entries = nullptr;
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
  std::string text;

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
    reader->graphemes.emplace_back("", reader->Line());
    reader->collecting = &reader->graphemes.back().first;
  } else if (local == "phoneme" || local == "alias") {
    bool isAlias = local == "alias";
    const char* alphabet = Attribute(attributes, "alphabet");
    if (!isAlias && !IsIpa(alphabet != nullptr ? alphabet : reader->alphabet.c_str())) {
      return reader->Fail("phoneme alphabet " + Quoted(alphabet != nullptr ? alphabet : reader->alphabet) +
                          " is not supported: use \"ipa\"");
    }
    const char* prefer = Attribute(attributes, "prefer");
    bool preferred = prefer != nullptr && std::strcmp(prefer, "true") == 0;
    reader->pronunciations.push_back({isAlias, preferred, "", reader->Line()});
    reader->collecting = &reader->pronunciations.back().text;
  } else {
    reader->Fail("unexpected element <" + local + "> in a <lexeme>");
  }
}

// A lexeme read whole: one entry for each of its graphemes, said the
// preferred way (PLS: the first marked prefer="true", else the first).
void EndLexeme(PlsReader* reader) {
  reader->inLexeme = false;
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
    reader->entries->push_back(std::move(entry));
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

void ReadCharacterData(PlsReader* reader, const char* text, int length) {
  if (reader->collecting != nullptr && reader->ignoredDepth == 0) reader->collecting->append(text, length);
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

}  // namespace

bool LanguageApplies(const std::string& language, const std::string& voiceLanguage) {
  if (language.empty() || language == voiceLanguage) return true;
  auto within = [](const std::string& narrow, const std::string& broad) {
    return narrow.size() > broad.size() && narrow.compare(0, broad.size(), broad) == 0 && narrow[broad.size()] == '-';
  };
  return within(voiceLanguage, language) || within(language, voiceLanguage);
}

Status ParsePlainLexicon(const std::string& text, const std::string& name, std::vector<LexiconEntry>* entries) {
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int number = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    ++number;
    start = end + 1;
    std::string content = Collapsed(line);
    if (content.empty() || content[0] == '#') continue;
    LexiconEntry entry;
    Status status = ParsePlainLine(content, name, number, &entry);
    if (!status.ok()) return status;
    entry.file = name;
    entry.line = number;
    entries->push_back(std::move(entry));
  }
  return Status::Ok();
}

Status ParsePlsLexicon(const std::string& text, const std::string& name, std::vector<LexiconEntry>* entries) {
  PlsReader reader;
  std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreateNS(nullptr, ' '), XML_ParserFree);
  reader.parser = parser.get();
  if (reader.parser == nullptr) return Status::Fail(ErrorCode::NoMemory, "out of memory reading " + Quoted(name));
  reader.name = name;
  reader.entries = entries;
  XML_SetUserData(reader.parser, &reader);
  XML_SetElementHandler(reader.parser, StartElement, EndElement);
  XML_SetCharacterDataHandler(reader.parser, CharacterData);
  XML_SetExternalEntityRefHandler(reader.parser, RefuseExternalEntity);
  XML_SetExternalEntityRefHandlerArg(reader.parser, reader.parser);
  size_t before = entries->size();
  XML_Status parsed = XML_Parse(reader.parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
  if (reader.outOfMemory) {
    reader.failure = Status::Fail(ErrorCode::NoMemory, "out of memory reading " + Quoted(name));
  } else if (parsed != XML_STATUS_OK && reader.failure.ok()) {
    reader.failure = LexiconFailure(name, reader.Line(), XML_ErrorString(XML_GetErrorCode(reader.parser)));
  }
  if (!reader.failure.ok()) {
    entries->resize(before);
    return reader.failure;
  }
  return Status::Ok();
}

Status ReadPronunciationLexicon(const std::string& path, std::vector<LexiconEntry>* entries) {
  std::string contents;
  Status status = ReadWhole(path, &contents);
  if (!status.ok()) return status;
  // Decoded as any text file (byte order marks, UTF-16, Latin-1, no control
  // characters), so that an entry holds nothing a message could not; expat
  // reads the bytes themselves, as XML declares its own encoding.
  const std::string text = DecodeTextFile(contents);
  size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  bool xml = first < text.size() && text[first] == '<';
  return xml ? ParsePlsLexicon(contents, path, entries) : ParsePlainLexicon(text, path, entries);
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
  std::string where = "pronunciation lexicon " + Quoted(file);
  if (line > 0) where += ", line " + std::to_string(line);
  return Status::Fail(ErrorCode::Lexicon, where + ": " + reason);
}

}  // namespace orvtts
