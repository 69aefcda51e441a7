// The language of an xml:lang attribute or a lexicon entry's tag, in the
// form the voices are looked up by.
#ifndef ORVTTS_CORE_TEXT_LANGUAGE_TAG_H
#define ORVTTS_CORE_TEXT_LANGUAGE_TAG_H

#include <string>
#include <string_view>

namespace orvtts {

// "en_US" -> "en-us"; false for what is no language tag (ASCII letters,
// digits and dashes or underscores, starting with two to eight letters, not
// ending with a dash). ASCII only, whatever the locale.
bool LanguageTagCode(std::string_view tag, std::string* code);

}  // namespace orvtts

#endif
