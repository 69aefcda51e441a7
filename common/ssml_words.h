// The words of an SSML message as its writer wrote them, for names derived
// from it: the text outside the markup, never the markup itself.
#ifndef SBM_COMMON_SSML_WORDS_H
#define SBM_COMMON_SSML_WORDS_H

#include <cstddef>

// Whether the engines read message as SSML: its first non-blank characters
// are "<speak" followed by a blank, ">" or "/", optionally after a byte
// order mark and an XML declaration.
bool IsSsmlMessage(const char* message);

// Writes into words (size bytes, at least 1) as much as fits of the text of
// an SSML message: tags, comments and declarations dropped (a <break>, <p>
// or <s> leaves a blank), the five named entity references and numeric
// ones made their characters, runs of blanks one blank, no blank at either
// end. A <sub>'s written text is its text, not its alias.
void SsmlWrittenWords(const char* message, char* words, std::size_t size);

#endif
