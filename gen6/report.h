// Console reporting of SpeechBatchMaker6: the announcement, prompts, progress
// lines and summary. Every step writes to standard error, and nothing at all
// when settings->verbose is off.
#ifndef SBM_GEN6_REPORT_H
#define SBM_GEN6_REPORT_H

#include <cstdint>

#include "settings.h"

// Voice, rate and coding; the sound-card notice; for standard input the
// header and the first prompt.
void ReportAnnouncement(const Gen6Settings* settings, bool fromStdin);

// Sound-card mode, before the engine reads line: the progress line.
void ReportBeforeRead(const Gen6Settings* settings, bool fromStdin, uint32_t messageNumber, const char* line);

// File mode, once the sound file for line is complete: the output-file lines.
void ReportAfterRead(const Gen6Settings* settings, bool fromStdin, uint32_t messageNumber, const char* line,
                     const char* outputName);

// For standard input, the prompt for the next line.
void ReportNextPrompt(const Gen6Settings* settings, bool fromStdin, uint32_t messageNumber);

// A line skipped as longer than MESSAGE_LENGTH_MAX, and the prompt again.
void ReportTooLong(const Gen6Settings* settings, bool fromStdin, uint32_t messageNumber);

// The count of messages spoken.
void ReportSummary(const Gen6Settings* settings, uint32_t messageNumber);

#endif
