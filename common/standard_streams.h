// The standard streams of both programs, made safe to use before anything
// else is opened.
#ifndef SBM_COMMON_STANDARD_STREAMS_H
#define SBM_COMMON_STANDARD_STREAMS_H

// Puts /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// the next file opened cannot take its place (a report landing in a sound
// file, a sound file on the console). Opened read-only for all three: reading
// a closed standard input gives its end, and a write to a closed standard
// output or error still fails, as it would have.
void CoverClosedStandardStreams();

#endif
