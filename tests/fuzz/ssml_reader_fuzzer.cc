// Fuzzes the SSML reader over any message, and the programs' words of an SSML
// message for its name. Whatever comes in, the reader either refuses it with
// its own code and a message naming where, or gives pieces within the ranges
// it documents; the words stay within their buffer.
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "ssml_words.h"
#include "text/ssml_reader.h"
#include "text/text_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = orvtts::DecodeMessage(bytes, orvtts::MessageEncoding::Auto);

  std::vector<orvtts::SsmlPiece> pieces;
  const orvtts::Status status = orvtts::ReadSsml(text, "en-us", &pieces);
  if (!status.ok()) {
    FUZZ_CHECK(status.code() == orvtts::ErrorCode::Markup || status.code() == orvtts::ErrorCode::NoMemory);
    FUZZ_CHECK(status.message().starts_with("SSML markup, ") || status.code() == orvtts::ErrorCode::NoMemory);
    FUZZ_CHECK(status.message().ends_with("\n"));
    FUZZ_CHECK(pieces.empty());
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    const orvtts::SsmlPiece& piece = pieces[i];
    FUZZ_CHECK(piece.breakAfterMs >= -1);
    FUZZ_CHECK(piece.afterBreak == (i > 0 && pieces[i - 1].breakAfterMs >= 0));
    FUZZ_CHECK(!piece.runs.empty() || i == 0);
    for (const orvtts::StyledRun& run : piece.runs) {
      FUZZ_CHECK(run.prosody.rate >= 0.5 && run.prosody.rate <= 2.0);
      FUZZ_CHECK(run.prosody.pitch >= 0.5 && run.prosody.pitch <= 2.0);
      FUZZ_CHECK(std::isinf(run.prosody.volumeDb) || (run.prosody.volumeDb >= -40 && run.prosody.volumeDb <= 10));
      FUZZ_CHECK(run.kind != orvtts::RunKind::Phonemes || !run.text.empty());
    }
  }

  // The programs see the raw line, up to its first NUL.
  const std::string line(bytes.substr(0, bytes.find('\0')));
  char words[41];
  std::memset(words, 'x', sizeof words);
  SsmlWrittenWords(line.c_str(), words, sizeof words);
  FUZZ_CHECK(std::memchr(words, '\0', sizeof words) != nullptr);
  return 0;
}
