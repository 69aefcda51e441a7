// Reading prompt tables: CSV and TSV records with their header, plain text,
// the encodings, and every refusal with its physical line.
#include "prompt_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Voice and language default to empty strings, which is also what the cases expect of a table
// without those columns. The braces fill PromptRow by position, so the arguments must keep the
// order of its members.
PromptRow Row(int line, const char* name, const char* text, const char* voice = "", const char* language = "") {
  return PromptRow{line, name, text, voice, language};
}

// The contents are a std::string rather than a char pointer because some cases hold NUL bytes and
// must carry their own length. A case may expect rows and errors together, since a refused row
// does not discard the others.
struct TableCase {
  const char* title;
  std::string contents;
  TableFormat format;
  std::vector<PromptRow> rows;
  std::vector<std::string> errors;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TableCase. Without it a failing case would be shown as a dump of its bytes instead of its title.
void PrintTo(const TableCase& c, std::ostream* out) { *out << c.title; }

class PromptTableTest : public testing::TestWithParam<TableCase> {};

TEST_P(PromptTableTest, RowsAndRefusals) {
  const TableCase& c = GetParam();
  const PromptTable table = ReadPromptTable(c.contents, c.format, "p.csv");
  // The errors are compared first, whole and in order, and without stopping, so that a wrong row
  // count below is still reported together with the messages that explain it.
  EXPECT_EQ(table.errors, c.errors);
  // This one has to stop the test: the loop indexes table.rows by the size of the expected rows
  // and would read past the end if fewer came back.
  ASSERT_EQ(table.rows.size(), c.rows.size());
  for (size_t i = 0; i < c.rows.size(); ++i) {
    EXPECT_EQ(table.rows[i].line, c.rows[i].line) << i;
    EXPECT_EQ(table.rows[i].name, c.rows[i].name) << i;
    EXPECT_EQ(table.rows[i].text, c.rows[i].text) << i;
    EXPECT_EQ(table.rows[i].voice, c.rows[i].voice) << i;
    EXPECT_EQ(table.rows[i].language, c.rows[i].language) << i;
  }
}

const TableCase kCases[] = {
    {"plain CSV", "name,text\na,Hello\nb,World\n", TableFormat::Csv, {Row(2, "a", "Hello"), Row(3, "b", "World")}, {}},
    {"quoted fields hold commas, quotes and line ends; lines count physically",
     "name,text\n\"a,1\",\"He said \"\"hi\"\"\"\nb,\"two\nlines\"\nc,last\n",
     TableFormat::Csv,
     {Row(2, "a,1", "He said \"hi\""), Row(3, "b", "two\nlines"), Row(5, "c", "last")},
     {}},
    {"CRLF line ends and a UTF-8 byte order mark", "\xEF\xBB\xBFname,text\r\na,Hello\r\n", TableFormat::Csv,
     {Row(2, "a", "Hello")}, {}},
    {"no line end at the end, blank lines skipped", "name,text\n\na,Hello\n\nb,World", TableFormat::Csv,
     {Row(3, "a", "Hello"), Row(5, "b", "World")}, {}},
    {"header case and order, optional columns, unknown ones ignored",
     "Text,Notes,NAME,Voice,language\nHola,x,es1,de, es \n", TableFormat::Csv,
     {Row(2, "es1", "Hola", "de", "es")}, {}},
    {"TSV", "name\ttext\tvoice\na\tHello, world\t\n", TableFormat::Tsv, {Row(2, "a", "Hello, world", "")}, {}},
    {"UTF-16 with its byte order mark",
     std::string("\xFF\xFEn\0a\0m\0e\0,\0t\0e\0x\0t\0\n\0a\0,\0\xE9\0\n\0", 30), TableFormat::Csv,
     {Row(2, "a", "\xC3\xA9")}, {}},
    {"Latin-1 where the bytes are not UTF-8", "name,text\na,caf\xE9\n", TableFormat::Csv,
     {Row(2, "a", "caf\xC3\xA9")}, {}},
    {"plain text: every non-blank line a message", "Hello\n\n  \nWorld\r\n", TableFormat::Text,
     {Row(1, "", "Hello"), Row(4, "", "World")}, {}},
    {"a missing text column", "name,words\na,Hello\n", TableFormat::Csv, {},
     {"p.csv:1: the header has no \"text\" column (the columns are name, text, and optionally voice and language)"}},
    {"a missing name column", "\n\ntext\nHello\n", TableFormat::Csv, {},
     {"p.csv:3: the header has no \"name\" column (the columns are name, text, and optionally voice and language)"}},
    {"a column named twice", "name,text,Name\n", TableFormat::Csv, {},
     {"p.csv:1: the column \"name\" is named twice"}},
    {"ragged rows are refused, the others kept", "name,text\na,Hello,extra\nb\nc,World\n", TableFormat::Csv,
     {Row(4, "c", "World")},
     {"p.csv:2: 3 fields where the header has 2", "p.csv:3: 1 field where the header has 2"}},
    {"an empty text", "name,text\na,\nb,\"  \"\n", TableFormat::Csv, {},
     {"p.csv:2: the text is empty", "p.csv:3: the text is empty"}},
    {"a control character in a text", std::string("name,text\na,He\0llo\n", 19), TableFormat::Csv, {},
     {"p.csv:2: the text holds a control character (byte 3)"}},
    {"a quoted field not closed, named by the line it opens on", "name,text\na,Hello\nb,\"open\nstill\n",
     TableFormat::Csv, {Row(2, "a", "Hello")}, {"p.csv:3: a quoted field is not closed"}},
    {"text after a closing quote", "name,text\na,\"Hel\"lo\n", TableFormat::Csv, {},
     {"p.csv:2: text after a closing quote (a quote inside a quoted field is written \"\")"}},
    {"an empty file", "", TableFormat::Csv, {},
     {"p.csv:1: no header row (the columns \"name\" and \"text\" are needed)"}},
    {"UTF-32 is refused", std::string("\xFF\xFE\0\0n\0\0\0", 8), TableFormat::Csv, {},
     {"p.csv:1: UTF-32 is not read: save the table as UTF-8"}},
    {"UTF-16 with an unpaired surrogate", std::string("\xFF\xFE\x00\xD8", 4), TableFormat::Csv, {},
     {"p.csv:1: not valid UTF-16 after its byte order mark"}},
};

// The generated test names end in the index of the case, so a case inserted in the middle
// renumbers those after it. The title is what identifies a case in a failure.
INSTANTIATE_TEST_SUITE_P(Cases, PromptTableTest, testing::ValuesIn(kCases));

TEST(TableFormatOf, ByExtension) {
  EXPECT_EQ(TableFormatOf("prompts.csv"), TableFormat::Csv);
  EXPECT_EQ(TableFormatOf("PROMPTS.CSV"), TableFormat::Csv);
  EXPECT_EQ(TableFormatOf("p.tsv"), TableFormat::Tsv);
  EXPECT_EQ(TableFormatOf("p.tab"), TableFormat::Tsv);
  EXPECT_EQ(TableFormatOf("p.txt"), TableFormat::Text);
  // A bare "csv" has no dot and so no extension: the match is on the extension, not on the last
  // letters of the name.
  EXPECT_EQ(TableFormatOf("csv"), TableFormat::Text);
}

}  // namespace
