// The prompt table: the rows of a CSV or TSV file with a header naming its
// columns, or the lines of a plain text file, each row a file to speak.
#ifndef SPEECHBATCH_PROMPT_TABLE_H
#define SPEECHBATCH_PROMPT_TABLE_H

#include <string>
#include <vector>

enum class TableFormat { Csv, Tsv, Text };

struct PromptRow {
  int line = 0;          // physical line of the file where the row starts
  std::string name;      // the file's name below the output directory, without extension
  std::string text;      // UTF-8; may be SSML
  std::string voice;     // empty: the --voice option's
  std::string language;  // empty: the --language option's
};

struct PromptTable {
  std::vector<PromptRow> rows;
  // Every refusal, "FILE:LINE: what is wrong", in the order of the file.
  std::vector<std::string> errors;
};

// The format named by path's extension (.csv, .tsv or .tab; anything else is
// plain text).
TableFormat TableFormatOf(const std::string& path);

// Reads contents (the whole file as read, in any encoding the engines read:
// UTF-8 with or without a byte order mark, UTF-16 with one, or Latin-1) as a
// table of format. label names the file in refusals.
PromptTable ReadPromptTable(const std::string& contents, TableFormat format, const std::string& label);

#endif
