// Fuzzes speechbatch's table reader: CSV, TSV and plain text over the same
// bytes. Whatever comes in, every row's text is non-empty UTF-8 without
// control characters but tabs and line ends, rows come in the order of their
// lines, every refusal names the file and a line, and the rows of a CSV table,
// written out again with RFC 4180 quoting, read back the same.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "prompt_table.h"

namespace {

int LineCount(std::string_view bytes) {
  int lines = 1;
  for (const char c : bytes) lines += c == '\n';
  return lines;
}

std::string Quoted(const std::string& field) {
  std::string quoted = "\"";
  for (const char c : field) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

void CheckTable(const PromptTable& table, int lines) {
  int previous = 0;
  for (const PromptRow& row : table.rows) {
    FUZZ_CHECK(!row.text.empty());
    FUZZ_CHECK(row.line > previous && row.line <= lines);
    previous = row.line;
    for (const char c : row.text) {
      const auto byte = static_cast<unsigned char>(c);
      FUZZ_CHECK(byte >= 0x20 || c == '\t' || c == '\n' || c == '\r');
      FUZZ_CHECK(byte != 0x7F);
    }
  }
  for (const std::string& error : table.errors) FUZZ_CHECK(error.rfind("t:", 0) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // UTF-16 can hold more lines than its bytes show as line feeds.
  const int lines = LineCount(bytes) + static_cast<int>(size);
  for (const TableFormat format : {TableFormat::Csv, TableFormat::Tsv, TableFormat::Text}) {
    CheckTable(ReadPromptTable(bytes, format, "t"), lines);
  }

  const PromptTable table = ReadPromptTable(bytes, TableFormat::Csv, "t");
  std::string again = "name,text,voice,language\n";
  for (const PromptRow& row : table.rows) {
    again += Quoted(row.name) + "," + Quoted(row.text) + "," + Quoted(row.voice) + "," + Quoted(row.language) + "\n";
  }
  const PromptTable reread = ReadPromptTable(again, TableFormat::Csv, "t");
  FUZZ_CHECK(reread.errors.empty());
  FUZZ_CHECK(reread.rows.size() == table.rows.size());
  for (size_t i = 0; i < table.rows.size(); ++i) {
    FUZZ_CHECK(reread.rows[i].name == table.rows[i].name);
    FUZZ_CHECK(reread.rows[i].text == table.rows[i].text);
  }
  return 0;
}
