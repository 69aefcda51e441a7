// What both test engines share: the call trace, the scripted failures, the
// version and message texts from the environment, and the marker file that
// stands in for a finished sound file.
//
// Environment, read at every call:
//   ORVTTS_TRACE    file that every call appends one line to; no trace when unset or empty
//   ORVTTS_TRACE_ANNOUNCEMENTS  when set and not empty, ttsAnnounce and
//                   ttsGetSynthesisThreads calls are traced too (they are left out
//                   otherwise: they change nothing observable)
//   ORVTTS_FAIL     comma-separated rules "op#N=code" (the N-th call of op, from 1) or
//                   "op=code" (every call of op); the first rule that matches wins,
//                   malformed rules are ignored
//   ORVTTS_MESSAGE  the failure message, when set (even empty)
//   ORVTTS_VERSION  the version text, when set (even empty)
//   ORVTTS_REPORTED_THREADS  the count ttsGetSynthesisThreads reports when it holds
//                   a number from 1 up; else 4, so that the programs read ahead from
//                   a regular file on any machine (the engines' ORVTTS_THREADS means
//                   nothing to the doubles)
#ifndef SBM_TESTS_DOUBLE_ENGINE_DOUBLE_H
#define SBM_TESTS_DOUBLE_ENGINE_DOUBLE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine_double {

// text between double quotes, with C escapes for quotes, backslashes and
// control bytes; "NULL" for a null pointer. length is the number of bytes
// to show.
std::string Quoted(const char* text, std::size_t length);
std::string Quoted(const char* text);

// "NULL" or "ptr", for reserved pointers.
std::string PointerArgument(const void* pointer);

// "NULL" or the given name ("&inst"), for out-parameters.
std::string OutArgument(const void* pointer, const char* name);

// The handle's name when it is the one the double handed out, "?" otherwise.
std::string HandleArgument(const void* handle, const void* issued, const char* name);

std::string Number(std::int32_t value);
std::string Number(std::uint32_t value);

// Appends line and a newline to the trace file. Opened and closed for every
// line, so a fork or a crash keeps what was written.
void Trace(const std::string& line);

// Trace for a ttsAnnounce or ttsGetSynthesisThreads call, where
// ORVTTS_TRACE_ANNOUNCEMENTS asks for it.
void TraceLookAhead(const std::string& line);

// Counts this call of operation and returns the code its scripted failure
// asks for, 0 when none applies.
std::int32_t ScriptedFailure(const char* operation);

// The count ttsGetSynthesisThreads reports: ORVTTS_REPORTED_THREADS, else 4.
std::int32_t ReportedThreads();

// ORVTTS_VERSION or fallback, cut to fit bufferSize with its terminator,
// copied into buffer.
void WriteVersion(char* buffer, std::size_t bufferSize, const char* fallback);

// ORVTTS_MESSAGE, or "<lastFailure> failed\n", or empty when nothing failed.
std::string FailureMessage(const std::string& lastFailure);

// Creates or replaces path with the contents "test engine\n". A failure is
// silently ignored: the double is no judge of file systems.
void WriteMarkerFile(const std::string& path);

}  // namespace engine_double

#endif
