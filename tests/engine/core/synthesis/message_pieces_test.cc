#include "synthesis/message_pieces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvtts {
namespace {

std::string Repeated(const std::string& unit, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += unit;
  return text;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

struct ExpectedPiece {
  size_t length;
  int pauseAfterMs;
};

struct PiecesCase {
  const char* label;
  std::string text;
  ReadStyle style;
  std::vector<ExpectedPiece> pieces;
  std::string joined;  // the pieces one after the other
};

TEST(CutIntoPieces, CutsAtASentenceEndElseABlankElseACharacterBoundary) {
  const std::string a = std::string(1500, 'a');
  // A sentence end in the second half of the longest piece.
  const std::string sentenceEnd = a + ". " + std::string(1000, 'b');
  // ... which beats a blank further on.
  const std::string questionThenBlank = a + "? " + std::string(300, 'b') + " " + std::string(1000, 'c');
  // A sentence end in the first half is too early: the last blank wins.
  const std::string earlySentenceEnd = std::string(500, 'a') + ". " + std::string(1000, 'b') + " " +
                                       std::string(1000, 'c');
  const std::string euros = Repeated("\xe2\x82\xac", 1000);           // 3 bytes each, no blank
  const std::string faces = "x" + Repeated("\xf0\x9f\x98\x80", 600);  // 4 bytes each, after one byte
  const PiecesCase cases[] = {
      {"empty", "", ReadStyle::Flowing, {}, ""},
      {"blanks only", " \t\r\n ", ReadStyle::Flowing, {}, ""},
      {"blank lines only", "\n \n\t\r\n", ReadStyle::Lines, {}, ""},
      {"short passage, line ends as blanks", "Hello\nworld.", ReadStyle::Flowing, {{12, 0}}, "Hello world."},
      {"lines, blank ones skipped", "One\n\nTwo\r\n", ReadStyle::Lines,
       {{3, kLinePauseMs}, {4, kLinePauseMs}}, "OneTwo "},
      {"sentence end", sentenceEnd, ReadStyle::Flowing, {{1501, 0}, {1001, 0}}, sentenceEnd},
      {"sentence end before a later blank", questionThenBlank, ReadStyle::Flowing, {{1501, 0}, {1302, 0}},
       questionThenBlank},
      {"sentence end too early", earlySentenceEnd, ReadStyle::Flowing, {{1502, 0}, {1001, 0}}, earlySentenceEnd},
      {"three-byte characters", euros, ReadStyle::Flowing, {{1998, 0}, {1002, 0}}, euros},
      {"four-byte characters", faces, ReadStyle::Flowing, {{1997, 0}, {404, 0}}, faces},
      {"a long line among lines", sentenceEnd + "\nShort.", ReadStyle::Lines,
       {{1501, 0}, {1001, kLinePauseMs}, {6, kLinePauseMs}}, sentenceEnd + "Short."},
  };
  for (const PiecesCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<MessagePiece> pieces = CutIntoPieces(c.text, c.style);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(pieces[i].text.size(), c.pieces[i].length);
      EXPECT_EQ(pieces[i].pauseAfterMs, c.pieces[i].pauseAfterMs);
      EXPECT_LE(pieces[i].text.size(), kMaxPieceBytes);
      ASSERT_FALSE(pieces[i].text.empty());
      EXPECT_FALSE(IsContinuationByte(pieces[i].text.front())) << "a UTF-8 sequence split";
      joined += pieces[i].text;
    }
    EXPECT_TRUE(joined == c.joined) << "the pieces do not join into the text";
  }
}

// A voice that says nothing: only its lexicon matters here.
class SilentVoice : public BackendVoice {
 public:
  SilentVoice() : BackendVoice("rms", "Flite", {"en-us", "en"}) {}
  int sampleRate() const override { return 16000; }

 protected:
  Status SynthesizeAtNativeLevel(const std::string&, std::vector<int16_t>*) const override { return Status::Ok(); }
};

// A long respelling is cut like any text: a short line whose word stands for
// a thousand characters is several pieces, none longer than the longest.
TEST(CutIntoPieces, CutsTheTextAsTheVoicesLexiconRespellsIt) {
  const std::string respelling = Repeated("la ", 333) + "la";
  auto lexicon = std::make_shared<WordRewrite>();
  lexicon->Add("x", false, respelling);
  lexicon->Add("O'Neil", false, "oh kneel");
  SilentVoice voice;
  voice.UseLexicon(lexicon, false);
  std::vector<MessagePiece> pieces = CutIntoPieces("x x x\nO\u2019Neil", ReadStyle::Lines, &voice);
  std::string joined;
  for (const MessagePiece& piece : pieces) {
    EXPECT_LE(piece.text.size(), kMaxPieceBytes);
    joined += piece.text;
  }
  EXPECT_EQ(pieces.size(), 3u);
  EXPECT_EQ(joined, respelling + " " + respelling + " " + respelling + "oh kneel");
}

}  // namespace
}  // namespace orvtts
