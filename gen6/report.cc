/*
 * Turns the settings and the caller's message counter into the text a user follows during a run.
 * The functions keep no state: the counter starts at 1 and names the message now in hand, so it
 * moves on only after one is spoken. Sound-card runs report a line before it is read, file runs
 * once its file is complete.
 */
#include "report.h"

#include <cstdio>

namespace {

// Labels are 12 characters wide, so the values of E1 and E2 line up.
const char* Label(const Gen6Settings* settings) {
  return settings->inputKind == INPUT_TEXT_FILE ? "  Input file" : "Text message";
}

const char* Noun(const Gen6Settings* settings) {
  return settings->inputKind == INPUT_TEXT_FILE ? "input file" : "message";
}

// Makes the name of F start where the user's text started after the prompt.
const char* StdinLeadIn(const Gen6Settings* settings) { return settings->inputKind == INPUT_TEXT_FILE ? "   " : ""; }

// Relies on SettleCoding having cut the coding to one lower-case letter; the default then stands
// for linear. The trailing space separates the word from "encoding".
const char* CodingWord(const Gen6Settings* settings) {
  switch (settings->coding[0]) {
    case 'a': return "A-law ";
    case 'u': return "Mu-law ";
    default: return "linear ";
  }
}

void Prompt(const Gen6Settings* settings, uint32_t messageNumber) {
  std::fprintf(stderr, "%3lu) Enter %s: ", static_cast<unsigned long>(messageNumber), Noun(settings));
}

}  // namespace

void ReportAnnouncement(const Gen6Settings* settings, bool fromStdin) {
  if (!settings->verbose) return;
  // The rate must be settled by now: 16000 prints as 16, while an unsettled 0 would print as 0
  // KHz.
  std::fprintf(stderr, "\nUsing Oravento TTS voice %s at %u KHz ", settings->voiceName,
               static_cast<unsigned>(settings->sampleRate / 1000));
  std::fputs("with ", stderr);
  std::fputs(CodingWord(settings), stderr);
  std::fputs("encoding.\n", stderr);
  if (settings->audioBoard) {
    std::fputs("Synthesizing through the audio board (no files will be produced).\n", stderr);
  }
  if (fromStdin) {
    char promptSubject[64];
    std::snprintf(promptSubject, sizeof promptSubject, "text messages (max %d chars)", MESSAGE_LENGTH_MAX);
    const char* subject = settings->inputKind == INPUT_TEXT_FILE ? "input file list" : promptSubject;
    std::fprintf(stderr, "\nEnter your %s, line by line (enter CTLR-%c to end)\n\n", subject, 'D');
    Prompt(settings, 1);
  }
}

void ReportBeforeRead(const Gen6Settings* settings, bool fromStdin, uint32_t messageNumber, const char* line) {
  if (!settings->verbose || !settings->audioBoard || fromStdin) return;
  if (messageNumber == 1) std::fputs("\n", stderr);
  std::fprintf(stderr, "%3ld) %s: %s\n", static_cast<long>(messageNumber), Label(settings), line);
}

void ReportAfterRead(const Gen6Settings* settings, bool fromStdin, uint32_t messageNumber, const char* line,
                     const char* outputName) {
  if (!settings->verbose || settings->audioBoard) return;
  if (fromStdin) {
    // "  1) Enter message: " takes 20 columns, as do the 7 spaces and "Output file: " here; "input
    // file" is 3 longer, hence the lead-in.
    std::fprintf(stderr, "%s       Output file: %s\n", StdinLeadIn(settings), outputName);
    return;
  }
  std::fprintf(stderr, "%3lu) Output file: %s\n", static_cast<unsigned long>(messageNumber), outputName);
  std::fprintf(stderr, "    %s: %s\n", Label(settings), line);
}

// After a failed read the counter has not moved, so the same number is asked for again.
void ReportNextPrompt(const Gen6Settings* settings, bool fromStdin, uint32_t messageNumber) {
  if (!settings->verbose || !fromStdin) return;
  Prompt(settings, messageNumber);
}

void ReportTooLong(const Gen6Settings* settings, bool fromStdin, uint32_t messageNumber) {
  if (!settings->verbose) return;
  std::fputs("ERROR: message too long. Skipped!\n", stderr);
  // The message loop does not prompt after an over-long line, so it is done here.
  if (fromStdin) Prompt(settings, messageNumber);
}

void ReportSummary(const Gen6Settings* settings, uint32_t messageNumber) {
  if (!settings->verbose) return;
  // The counter is one ahead of the messages spoken: 4 gives 3, and 1 gives 0.
  std::fprintf(stderr, "\n%lu message%s\n", static_cast<unsigned long>(messageNumber - 1),
               settings->audioBoard ? "s read" : " files wrote");
}
