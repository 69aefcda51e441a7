#include "ssml_words.h"

#include <cstdlib>
#include <cstring>

#include "utf8_encoding.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* SkipBlanks(const char* text) {
  while (IsBlank(*text)) ++text;
  return text;
}

// Where words are written: at most size - 1 bytes, blanks collapsed.
struct WordsOut {
  char* words;
  std::size_t size;
  std::size_t length;
  bool blankPending;
  bool full;  // a character did not fit: nothing more is written
};

void Put(WordsOut* out, char c) {
  if (IsBlank(c)) {
    out->blankPending = out->length > 0;
    return;
  }
  if (out->full) return;
  if (out->blankPending && out->length + 1 < out->size) out->words[out->length++] = ' ';
  out->blankPending = false;
  if (out->length + 1 < out->size) {
    out->words[out->length++] = c;
  } else {
    out->full = true;
  }
}

void PutCodePoint(WordsOut* out, unsigned long code) {
  if (code == 0 || code > 0x10FFFF) return;
  char bytes[4];
  const int count = EncodeUtf8(code, bytes);
  // A character is written whole or not at all.
  if (out->length + count + (out->blankPending ? 1 : 0) >= out->size) {
    out->full = true;
    return;
  }
  for (int i = 0; i < count; ++i) Put(out, bytes[i]);
}

struct NamedEntity {
  const char* name;  // with its ';'
  char character;
};
const NamedEntity NAMED_ENTITIES[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};

// Writes the character of the reference at text ("&..."), or the '&' alone
// where it is none; returns what follows.
const char* PutReference(WordsOut* out, const char* text) {
  const char* name = text + 1;
  for (const NamedEntity& entity : NAMED_ENTITIES) {
    const std::size_t length = std::strlen(entity.name);
    if (std::strncmp(name, entity.name, length) == 0) {
      Put(out, entity.character);
      return name + length;
    }
  }
  if (*name == '#') {
    const bool hex = name[1] == 'x';
    char* end = nullptr;
    const unsigned long code = std::strtoul(name + (hex ? 2 : 1), &end, hex ? 16 : 10);
    if (end != name + (hex ? 2 : 1) && *end == ';') {
      PutCodePoint(out, code);
      return end + 1;
    }
  }
  Put(out, '&');
  return name;
}

const char* const WORD_ENDING_TAGS[] = {"break", "p", "s"};

// Whether the tag at text ("<name", "</name") is one that ends words.
bool EndsWords(const char* text) {
  const char* name = text + (text[1] == '/' ? 2 : 1);
  const char* colon = std::strchr(name, ':');
  std::size_t length = std::strcspn(name, " \t\r\n/>:");
  if (colon != nullptr && static_cast<std::size_t>(colon - name) == length) {
    name = colon + 1;
    length = std::strcspn(name, " \t\r\n/>");
  }
  for (const char* word : WORD_ENDING_TAGS) {
    if (std::strlen(word) == length && std::strncmp(name, word, length) == 0) return true;
  }
  return false;
}

// What follows the markup at text: a tag (quoted values may hold '>'), a
// comment, a processing instruction or a declaration.
const char* SkipMarkup(const char* text) {
  const char* end = nullptr;
  if (std::strncmp(text, "<!--", 4) == 0) {
    end = std::strstr(text + 4, "-->");
    return end != nullptr ? end + 3 : text + std::strlen(text);
  }
  if (text[1] == '?') {
    end = std::strstr(text + 2, "?>");
    return end != nullptr ? end + 2 : text + std::strlen(text);
  }
  char quote = 0;
  for (++text; *text != '\0'; ++text) {
    if (quote != 0) {
      if (*text == quote) quote = 0;
    } else if (*text == '"' || *text == '\'') {
      quote = *text;
    } else if (*text == '>') {
      return text + 1;
    }
  }
  return text;
}

}  // namespace

bool IsSsmlMessage(const char* message) {
  // A byte order mark begins the first line of many UTF-8 files.
  const char* at = SkipBlanks(std::strncmp(message, "\xEF\xBB\xBF", 3) == 0 ? message + 3 : message);
  if (std::strncmp(at, "<?xml", 5) == 0 && (IsBlank(at[5]) || at[5] == '?')) {
    const char* end = std::strstr(at, "?>");
    if (end == nullptr) return false;
    at = SkipBlanks(end + 2);
  }
  return std::strncmp(at, "<speak", 6) == 0 && (IsBlank(at[6]) || at[6] == '>' || at[6] == '/');
}

void SsmlWrittenWords(const char* message, char* words, std::size_t size) {
  WordsOut out = {words, size, 0, false, false};
  const char* text = message;
  while (*text != '\0' && !out.full) {
    if (std::strncmp(text, "<![CDATA[", 9) == 0) {
      const char* end = std::strstr(text + 9, "]]>");
      const char* stop = end != nullptr ? end : text + std::strlen(text);
      for (text += 9; text < stop; ++text) Put(&out, *text);
      text = end != nullptr ? end + 3 : stop;
    } else if (*text == '<') {
      if (EndsWords(text)) Put(&out, ' ');
      text = SkipMarkup(text);
    } else if (*text == '&') {
      text = PutReference(&out, text);
    } else {
      Put(&out, *text++);
    }
  }
  words[out.length] = '\0';
}
