/*
 * Turns table rows into one string, as CSV with a header line or as one JSON object a line.
 * ReportFormatOf picks the format from a path's ending, and ReportText appends a formatted line
 * per row in the order given. Both formats use the same field names in the same order. A failed
 * row has no facts of a file: CSV leaves those three fields empty, JSON leaves the keys out.
 */
#include "run_report.h"

#include <jansson.h>

#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The size test must come first: for "a" and ".json" the subtraction 1 - 5 would wrap to a huge
// position and compare would throw.
bool EndsWith(const std::string& text, const char* suffix) {
  const std::string tail(suffix);
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// RFC 4180: a field with a comma, quote or line end is quoted, its quotes doubled.
std::string CsvField(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (const char c : value) {
    // A quote is pushed twice, here and on the next line, so a"b becomes "a""b" once the outer
    // quotes are on.
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// Any status other than "failed" counts as having a file, so a new status gets its duration, bytes
// and sha256 reported too.
bool HasFile(const ReportRow& row) { return row.status != "failed"; }

std::string CsvLine(const ReportRow& row) {
  const ManifestEntry& e = row.entry;
  const bool file = HasFile(row);
  // The order must match the header in ReportText, because nothing but position ties a value to
  // its column.
  const std::string fields[] = {row.name, e.file, row.status, row.reason, e.text, e.voice, e.language,
                                std::to_string(e.rate), e.coding, file ? Seconds(e.seconds) : "",
                                file ? std::to_string(e.bytes) : "", file ? e.sha256 : ""};
  std::string line;
  for (size_t i = 0; i < std::size(fields); ++i) {
    if (i > 0) line.push_back(',');
    line += CsvField(fields[i]);
  }
  line += "\r\n";
  return line;
}

std::string JsonLine(const ReportRow& row) {
  const ManifestEntry& e = row.entry;
  // Each s% takes two arguments, a pointer and a size_t length, and i takes an int, hence the cast
  // of the rate. The arguments must follow the format string exactly, since the compiler cannot
  // match them to it.
  json_t* object = json_pack("{s:s%, s:s%, s:s%, s:s%, s:s%, s:s%, s:s%, s:i, s:s%}",
                             "name", row.name.data(), row.name.size(), "file", e.file.data(), e.file.size(),
                             "status", row.status.data(), row.status.size(), "reason", row.reason.data(),
                             row.reason.size(), "text", e.text.data(), e.text.size(), "voice", e.voice.data(),
                             e.voice.size(), "language", e.language.data(), e.language.size(), "rate",
                             static_cast<int>(e.rate), "coding", e.coding.data(), e.coding.size());
  if (object == nullptr) return "";
  if (HasFile(row)) {
    // json_object_set_new takes over the new value's reference, so releasing object below frees
    // these values too.
    json_object_set_new(object, "duration", json_real(e.seconds));
    json_object_set_new(object, "bytes", json_integer(e.bytes));
    json_object_set_new(object, "sha256", json_stringn(e.sha256.data(), e.sha256.size()));
  }
  // Compact output escapes line ends inside strings, so an object stays on one line. Nine
  // significant digits print 0.1 as 0.1, where seventeen would give 0.10000000000000001.
  char* text = json_dumps(object, JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(9));
  json_decref(object);
  if (text == nullptr) return "";
  std::string line(text);
  // json_dumps hands its buffer to the caller, so it is freed once line holds a copy.
  std::free(text);
  line.push_back('\n');
  return line;
}

}  // namespace

ReportFormat ReportFormatOf(const std::string& path) {
  // The comparison is by exact case, so "report.JSON" gives CSV.
  return EndsWith(path, ".json") || EndsWith(path, ".jsonl") ? ReportFormat::JsonLines : ReportFormat::Csv;
}

std::string ReportText(const std::vector<ReportRow>& rows, ReportFormat format) {
  std::string text;
  if (format == ReportFormat::Csv) {
    text = "name,file,status,reason,text,voice,language,rate,coding,duration,bytes,sha256\r\n";
  }
  for (const ReportRow& row : rows) text += format == ReportFormat::Csv ? CsvLine(row) : JsonLine(row);
  return text;
}
