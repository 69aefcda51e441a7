// SsmlReader: a message written in SSML (W3C Speech Synthesis Markup
// Language 1.1), read strictly with expat into what the voices say: pieces,
// each one utterance of styled runs, with the pauses the markup asks for
// between them. Markup outside the subset below is refused, never spoken or
// passed on; nothing the markup names is ever opened or fetched.
//
//   <speak> <p> <s>         a sentence or paragraph is an utterance of its own
//   <break time strength>   a pause of up to 10 s, in place of the voices' own
//   <prosody rate pitch volume>, <emphasis level>   how a span is said
//   <say-as interpret-as format>   words the engine generates for a span
//   <sub alias>             the alias said for the written text
//   <phoneme ph alphabet>   IPA or X-SAMPA said for the written text
//   <lang xml:lang>, xml:lang on <speak> <p> <s>   a piece in that language
//   <mark>                  accepted, silent
#ifndef ORVTTS_CORE_TEXT_SSML_READER_H
#define ORVTTS_CORE_TEXT_SSML_READER_H

#include <string>
#include <string_view>
#include <vector>

#include "status.h"
#include "text/styled_run.h"

namespace orvtts {

// Whether text is SSML: its first non-blank characters are "<speak" followed
// by a blank, ">" or "/", optionally after a byte order mark and an XML
// declaration.
bool IsSsml(std::string_view text);

// The longest pause a <break> may ask for.
constexpr int kMaxBreakMs = 10'000;

// One utterance of an SSML message.
struct SsmlPiece {
  std::vector<StyledRun> runs;  // none: a pause only (a leading <break>)
  std::string language;         // the xml:lang in force, lower case ("de", "en-gb"); empty: none given
  bool afterBreak = false;      // a <break> comes before it: the break's pause takes the place of its leading silence
  int breakAfterMs = -1;        // the pause of the <break> that follows it, in place of its trailing silence; -1: none
  bool operator==(const SsmlPiece&) const = default;
};

// Reads the SSML text (UTF-8, as text_decoding gives it) into its pieces, in
// speaking order. language: the language of the message's voice, which
// <say-as> speaks in where no xml:lang says otherwise. Fails with
// ErrorCode::Markup and a message naming the column (and the line, for a
// text of several lines) of what is malformed or not supported.
Status ReadSsml(const std::string& text, const std::string& language, std::vector<SsmlPiece>* pieces);

}  // namespace orvtts

#endif
