// PunctuationRuns: what Flite's tokenizer can hold. ts_get copies a token's
// trailing punctuation into a buffer it does not grow far enough, so a run of
// about 307 closing marks (or a word followed by 120 ellipses, 360 full
// stops) writes past the heap buffer. Every text handed to Flite's tokenizer
// (its voices and the HTS voice's front end) has such runs shortened first.
#ifndef ORVTTS_CORE_VOICES_FLITE_PUNCTUATION_RUNS_H
#define ORVTTS_CORE_VOICES_FLITE_PUNCTUATION_RUNS_H

#include <cstddef>
#include <string>

namespace orvtts {

// The longest run of punctuation marks left as it is: far below what Flite
// holds, and longer than any run that reads differently from a shorter one.
constexpr size_t kMaxPunctuationRun = 64;

// Writes text with every run of more than kMaxPunctuationRun characters of
// punctuation (the voice's text_postpunctuation set) shortened into *bounded
// and returns true; returns false, writing nothing, where no run is that
// long. A shortened run keeps its first and last kMaxPunctuationRun / 2
// marks and, between them, one of each other mark it held, in order, so that
// phrasing and the sentence's end read it as before.
bool BoundPunctuationRuns(const std::string& text, const char* punctuation, std::string* bounded);

// Text as Flite's tokenizer may take it: text itself, or its copy in
// *storage with its punctuation runs bounded.
const char* FliteTokenizable(const std::string& text, const char* punctuation, std::string* storage);

}  // namespace orvtts

#endif
