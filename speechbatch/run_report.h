// The report for other tools: a line for every row of the table, spoken in
// this run or unchanged, as CSV or as JSON lines.
#ifndef SPEECHBATCH_RUN_REPORT_H
#define SPEECHBATCH_RUN_REPORT_H

#include <string>
#include <vector>

#include "manifest.h"

enum class ReportFormat { Csv, JsonLines };

// What became of a row.
struct ReportRow {
  std::string name;
  std::string status;  // "written", "unchanged", "failed"
  std::string reason;  // why it failed
  ManifestEntry entry;  // the file, text and settings; its facts where the file exists
};

// The format named by path's extension: .json and .jsonl are JSON lines,
// anything else CSV.
ReportFormat ReportFormatOf(const std::string& path);

// The whole report, header (CSV) included.
std::string ReportText(const std::vector<ReportRow>& rows, ReportFormat format);

#endif
