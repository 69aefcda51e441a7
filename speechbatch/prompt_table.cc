/*
 * Turns a table's bytes into rows and refusals. The bytes are first brought to UTF-8, where no
 * byte of a multibyte character can be mistaken for a comma, tab, quote or line end, so the
 * parsers can go byte by byte. Delimited text is split into records, the header fixes the column
 * positions, and the records become rows; plain text gives a row per line that is not blank. A bad
 * row is refused and reading goes on, while a fault of encoding, header or quoting ends it. Rows
 * can therefore come back together with errors.
 */
#include "prompt_table.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "utf8_encoding.h"

namespace {

// Folds the ASCII capitals of text alone, so suffix must be given in lower case: "Prompts.CSV"
// ends with ".csv".
bool HasSuffix(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = text[text.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

void AppendUtf8(uint32_t code, std::string* out) {
  char bytes[4];
  out->append(bytes, static_cast<size_t>(EncodeUtf8(code, bytes)));
}

// Length of the UTF-8 sequence at text[i], or 0 where none starts there.
size_t Utf8SequenceLength(const std::string& text, size_t i) {
  // char may be signed, and a byte such as 0xE2 would then compare as negative.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint32_t least = 0;
  // C0, C1 and everything from F5 up cannot start a valid sequence. least is the smallest code
  // that needs this length, for the overlong test below.
  if (lead >= 0xC2 && lead <= 0xDF) { length = 2; least = 0x80; }
  else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; least = 0x800; }
  else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; least = 0x10000; }
  else return 0;
  if (i + length > text.size()) return 0;
  // Keeps the payload bits of the lead byte: for three bytes the mask is 0x0F, so E2 82 AC builds
  // 0x2, 0x82 and then 0x20AC.
  uint32_t code = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Refuses overlong forms, surrogates and codes beyond Unicode: E0 80 AF decodes to 0x2F, below
  // the 0x800 that three bytes need.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// UTF-16 after its byte order mark; false where a surrogate is unpaired or a
// byte is left over.
bool DecodeUtf16(const std::string& bytes, bool bigEndian, std::string* out) {
  if (bytes.size() % 2 != 0) return false;
  const auto unit = [&](size_t i) {
    const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    return static_cast<uint32_t>(hi << 8 | lo);
  };
  // Starts at 2 to leave out the byte order mark.
  for (size_t i = 2; i < bytes.size(); i += 2) {
    uint32_t code = unit(i);
    if (code >= 0xD800 && code <= 0xDBFF) {
      // The size is even, so when i + 2 is inside the text, the second byte of that unit is too.
      if (i + 2 >= bytes.size()) return false;
      const uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      return false;
    }
    AppendUtf8(code, out);
  }
  return true;
}

// The file's text as UTF-8, or an error text.
bool DecodeTable(const std::string& bytes, std::string* text, std::string* error) {
  // The length is passed because some marks contain NUL bytes. Contents shorter than the mark
  // simply compare unequal.
  const auto starts = [&](const char* mark, size_t length) { return bytes.compare(0, length, mark, length) == 0; };
  // Must come before the UTF-16 test, since the little-endian UTF-32 mark begins with FF FE as
  // well.
  if (starts("\xFF\xFE\x00\x00", 4) || starts("\x00\x00\xFE\xFF", 4)) {
    *error = "UTF-32 is not read: save the table as UTF-8";
    return false;
  }
  if (starts("\xEF\xBB\xBF", 3)) {
    *text = bytes.substr(3);
    if (IsUtf8(*text)) return true;
    *error = "not valid UTF-8 after its UTF-8 byte order mark";
    return false;
  }
  if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
    if (DecodeUtf16(bytes, bytes[0] == '\xFE', text)) return true;
    *error = "not valid UTF-16 after its byte order mark";
    return false;
  }
  if (IsUtf8(bytes)) {
    *text = bytes;
    return true;
  }
  // Each byte is its own code point in Latin-1, so this last resort cannot fail: E9 becomes
  // U+00E9. It appends, so *text has to be empty on entry.
  for (const char c : bytes) AppendUtf8(static_cast<unsigned char>(c), text);  // Latin-1
  return true;
}

// A record of a CSV or TSV file: its fields and the line it starts on.
struct Record {
  int line = 0;
  std::vector<std::string> fields;
};

// RFC 4180 records, the delimiter a comma or a tab: a field in double quotes
// may hold the delimiter, line ends and "" for a quote; records end at LF or
// CRLF. Stops at the first fault, reported in *error with its line.
std::vector<Record> ReadRecords(const std::string& text, char delimiter, int* errorLine, std::string* error) {
  std::vector<Record> records;
  size_t i = 0;
  int line = 1;
  // One pass reads one record. A line end at the very end of the text adds no record, but an empty
  // line gives one with a single empty field.
  while (i < text.size()) {
    Record record;
    record.line = line;
    for (;;) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        // Kept so that an unclosed quote is reported where it opened, not at the end of the file.
        const int opened = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            *errorLine = opened;
            *error = "a quoted field is not closed";
            return records;
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field.push_back('"');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // Line ends inside quotes count too, which keeps the line numbers of later records
          // physical.
          if (text[i] == '\n') ++line;
          field.push_back(text[i++]);
        }
        const bool ends = i >= text.size() || text[i] == delimiter || text[i] == '\n' ||
                          (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n'));
        if (!ends) {
          *errorLine = line;
          *error = "text after a closing quote (a quote inside a quoted field is written \"\")";
          return records;
        }
      } else {
        // A quote that does not open the field is an ordinary character here, and so is a carriage
        // return that belongs to no line end.
        while (i < text.size() && text[i] != delimiter && text[i] != '\n' &&
               !(text[i] == '\r' && (i + 1 == text.size() || text[i + 1] == '\n'))) {
          field.push_back(text[i++]);
        }
      }
      record.fields.push_back(std::move(field));
      // A delimiter promises another field even at the end of the text: "a," has two fields, the
      // second empty.
      if (i < text.size() && text[i] == delimiter) {
        ++i;
        continue;
      }
      // Both branches above stop at a carriage return only before a line feed or at the end of the
      // text, so dropping it loses no data.
      if (i < text.size() && text[i] == '\r') ++i;
      if (i < text.size() && text[i] == '\n') {
        ++i;
        ++line;
      }
      break;
    }
    records.push_back(std::move(record));
  }
  return records;
}

// A line holding only "" counts as blank too; one holding only delimiters does not, as it has
// several fields.
bool IsBlankRecord(const Record& record) { return record.fields.size() == 1 && record.fields[0].empty(); }

std::string Trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

std::string Folded(const std::string& text) {
  std::string folded = Trimmed(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// Where a NUL or another control character but tab and line ends lies in
// text; npos where none.
size_t ControlCharacterAt(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return i;
  }
  return std::string::npos;
}

// Collects rows and refusals for one table. It keeps a reference to the label and a pointer to the
// table, so both must outlive it. A column index of -1 means that the header lacks the column.
class TableReader {
 public:
  TableReader(const std::string& label, PromptTable* table) : label_(label), table_(table) {}

  void Refuse(int line, const std::string& what) {
    table_->errors.push_back(label_ + ":" + std::to_string(line) + ": " + what);
  }

  void ReadDelimited(const std::string& text, char delimiter) {
    int errorLine = 0;
    std::string error;
    std::vector<Record> records = ReadRecords(text, delimiter, &errorLine, &error);
    size_t first = 0;
    while (first < records.size() && IsBlankRecord(records[first])) ++first;
    // Reached for a file without content, and also when the quoting fault lies in the first record
    // with content, so that no header came back. One refusal is given, the quoting fault if there
    // is one.
    if (first == records.size()) {
      if (error.empty()) Refuse(1, "no header row (the columns \"name\" and \"text\" are needed)");
      if (!error.empty()) Refuse(errorLine, error);
      return;
    }
    if (!ReadHeader(records[first])) return;
    const size_t columns = records[first].fields.size();
    for (size_t r = first + 1; r < records.size(); ++r) {
      const Record& record = records[r];
      if (IsBlankRecord(record)) continue;
      // Equal counts are what make the column indexes from the header valid for this record.
      if (record.fields.size() != columns) {
        Refuse(record.line, std::to_string(record.fields.size()) + (record.fields.size() == 1 ? " field" : " fields") +
                                " where the header has " + std::to_string(columns));
        continue;
      }
      PromptRow row;
      row.line = record.line;
      // Name and text are kept exactly as written, spaces included; voice and language are
      // trimmed.
      row.name = record.fields[nameColumn_];
      row.text = record.fields[textColumn_];
      if (voiceColumn_ >= 0) row.voice = Trimmed(record.fields[voiceColumn_]);
      if (languageColumn_ >= 0) row.language = Trimmed(record.fields[languageColumn_]);
      AddRow(std::move(row));
    }
    // ReadRecords stops at its first fault, which lies after every record it returned, so
    // reporting it last keeps the errors in file order.
    if (!error.empty()) Refuse(errorLine, error);
  }

  void ReadText(const std::string& text) {
    int line = 0;
    size_t i = 0;
    while (i < text.size()) {
      ++line;
      size_t end = text.find('\n', i);
      if (end == std::string::npos) end = text.size();
      std::string message = text.substr(i, end - i);
      if (!message.empty() && message.back() == '\r') message.pop_back();
      // For a last line without a line feed this goes one past the size, which ends the loop.
      i = end + 1;
      // Blank lines give no row and no refusal, but they were counted, so later line numbers stay
      // right.
      if (Trimmed(message).empty()) continue;
      PromptRow row;
      row.line = line;
      row.text = std::move(message);
      AddRow(std::move(row));
    }
  }

 private:
  bool ReadHeader(const Record& header) {
    std::map<std::string, int> seen;
    for (size_t c = 0; c < header.fields.size(); ++c) {
      const std::string column = Folded(header.fields[c]);
      // Columns without a heading are ignored and may repeat. They still count towards the width
      // that each record must match, as do columns with unknown names.
      if (column.empty()) continue;
      if (seen.count(column) != 0) {
        Refuse(header.line, "the column \"" + column + "\" is named twice");
        return false;
      }
      seen[column] = static_cast<int>(c);
    }
    const auto column = [&](const char* name) { return seen.count(name) != 0 ? seen[name] : -1; };
    nameColumn_ = column("name");
    textColumn_ = column("text");
    voiceColumn_ = column("voice");
    languageColumn_ = column("language");
    if (nameColumn_ < 0 || textColumn_ < 0) {
      Refuse(header.line, std::string("the header has no \"") + (nameColumn_ < 0 ? "name" : "text") +
                              "\" column (the columns are name, text, and optionally voice and language)");
      return false;
    }
    return true;
  }

  // Both readers add their rows here, so these checks on the text hold for every format. The name
  // is not checked.
  void AddRow(PromptRow row) {
    if (Trimmed(row.text).empty()) {
      Refuse(row.line, "the text is empty");
      return;
    }
    if (const size_t at = ControlCharacterAt(row.text); at != std::string::npos) {
      Refuse(row.line, "the text holds a control character (byte " + std::to_string(at + 1) + ")");
      return;
    }
    table_->rows.push_back(std::move(row));
  }

  const std::string& label_;
  PromptTable* table_;
  int nameColumn_ = -1;
  int textColumn_ = -1;
  int voiceColumn_ = -1;
  int languageColumn_ = -1;
};

}  // namespace

TableFormat TableFormatOf(const std::string& path) {
  if (HasSuffix(path, ".csv")) return TableFormat::Csv;
  if (HasSuffix(path, ".tsv") || HasSuffix(path, ".tab")) return TableFormat::Tsv;
  return TableFormat::Text;
}

PromptTable ReadPromptTable(const std::string& contents, TableFormat format, const std::string& label) {
  PromptTable table;
  TableReader reader(label, &table);
  std::string text;
  std::string error;
  if (!DecodeTable(contents, &text, &error)) {
    reader.Refuse(1, error);
    return table;
  }
  if (format == TableFormat::Text) {
    reader.ReadText(text);
  } else {
    reader.ReadDelimited(text, format == TableFormat::Csv ? ',' : '\t');
  }
  return table;
}
