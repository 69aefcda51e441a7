#include "text/typographic_punctuation.h"

namespace orvtts {
namespace {

enum class Kind { Apostrophe, Quote, Ellipsis, Space, Minus, EnDash, EmDash, Invisible };

struct Typographic {
  std::string_view written;  // UTF-8
  Kind kind;
};

const Typographic kTypographic[] = {
    {"\u2019", Kind::Apostrophe}, {"\u2018", Kind::Apostrophe}, {"\u201A", Kind::Apostrophe},
    {"\u201B", Kind::Apostrophe}, {"\u201C", Kind::Quote},      {"\u201D", Kind::Quote},
    {"\u201E", Kind::Quote},      {"\u201F", Kind::Quote},      {"\u2026", Kind::Ellipsis},
    {"\u00A0", Kind::Space},      {"\u202F", Kind::Space},      {"\u2007", Kind::Space},
    {"\u2212", Kind::Minus},      {"\u2013", Kind::EnDash},     {"\u2012", Kind::EnDash},
    {"\u2014", Kind::EmDash},     {"\u2015", Kind::EmDash},
    // Marks that only steer layout: a zero-width space, a word joiner, a byte
    // order mark, a soft hyphen, the bidirectional marks. Inside a word or an
    // amount they would cut it in two.
    {"\u200B", Kind::Invisible}, {"\u2060", Kind::Invisible}, {"\uFEFF", Kind::Invisible},
    {"\u00AD", Kind::Invisible}, {"\u200E", Kind::Invisible}, {"\u200F", Kind::Invisible},
    {"\u061C", Kind::Invisible}, {"\u202A", Kind::Invisible}, {"\u202B", Kind::Invisible},
    {"\u202C", Kind::Invisible}, {"\u202D", Kind::Invisible}, {"\u202E", Kind::Invisible},
    {"\u2066", Kind::Invisible}, {"\u2067", Kind::Invisible}, {"\u2068", Kind::Invisible},
    {"\u2069", Kind::Invisible},
};

const Typographic* TypographicAt(std::string_view text, size_t at) {
  // Every one of them starts with 0xC2, 0xD8, 0xE2 or 0xEF.
  if (text[at] != '\xC2' && text[at] != '\xD8' && text[at] != '\xE2' && text[at] != '\xEF') return nullptr;
  for (const Typographic& mark : kTypographic) {
    if (text.substr(at, mark.written.size()) == mark.written) return &mark;
  }
  return nullptr;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool PlainPunctuation(std::string_view text, std::string* plain) {
  size_t at = 0;
  while (at < text.size() && TypographicAt(text, at) == nullptr) ++at;
  if (at == text.size()) return false;
  plain->assign(text.substr(0, at));
  while (at < text.size()) {
    const Typographic* mark = TypographicAt(text, at);
    if (mark == nullptr) {
      plain->push_back(text[at++]);
      continue;
    }
    at += mark->written.size();
    bool spaceBefore = plain->empty() || IsBlank(plain->back());
    bool spaceAfter = at == text.size() || IsBlank(text[at]);
    switch (mark->kind) {
      case Kind::Apostrophe: plain->push_back('\''); break;
      case Kind::Quote: plain->push_back('"'); break;
      case Kind::Ellipsis: plain->append("..."); break;
      case Kind::Space: plain->push_back(' '); break;
      case Kind::Minus: plain->push_back('-'); break;
      case Kind::Invisible: break;
      case Kind::EnDash:
        if (!spaceBefore && !spaceAfter) {
          plain->push_back('-');
          break;
        }
        [[fallthrough]];
      case Kind::EmDash:
        // The comma joins the word before it, as a typed comma does.
        while (!plain->empty() && IsBlank(plain->back())) plain->pop_back();
        if (!plain->empty()) plain->append(spaceAfter ? "," : ", ");
        break;
    }
  }
  return true;
}

}  // namespace orvtts
