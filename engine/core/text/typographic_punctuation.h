// TypographicPunctuation: the quotation marks, apostrophes, ellipsis, dashes,
// no-break spaces and invisible layout marks of typeset text, as the ASCII punctuation that every
// backend reads as punctuation (Flite drops the bytes of the typographic
// ones or reads them as silent words).
#ifndef ORVTTS_CORE_TEXT_TYPOGRAPHIC_PUNCTUATION_H
#define ORVTTS_CORE_TEXT_TYPOGRAPHIC_PUNCTUATION_H

#include <string>
#include <string_view>

namespace orvtts {

// Writes text with its typographic punctuation made plain into *plain and
// returns true; returns false, writing nothing, where text has none. Curly
// quotes become ' and ", the ellipsis "...", no-break spaces spaces, the minus sign a hyphen; a dash
// between two words or numbers (Mon–Sat, 4–6) a hyphen, any other dash (an
// em dash, a spaced en dash) a comma, the pause it stands for; the invisible
// layout marks (zero-width space, byte order mark, soft hyphen, bidirectional
// marks) go.
bool PlainPunctuation(std::string_view text, std::string* plain);

}  // namespace orvtts

#endif
