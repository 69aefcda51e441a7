// The engines' error codes, one table: the ErrorCode enum, the descriptions
// that ttsGetErrorMessage falls back on, and each generation's check that its
// public header publishes the same numbers all come from it. Codes lie in
// 1..127 so that a program may return one as its exit status; 23 and 25 are
// retired (a template holding its mark twice, when any name is a destination
// now; an interrupted read, which never returns) and are not reused.
//
// ORVTTS_ERROR_CODES(X) calls X(Name, number, HEADER_NAME, "description") for
// each code, HEADER_NAME being what follows TTS6_E_ / TTS7_E_ in the headers.
#ifndef ORVTTS_CORE_ERROR_CODES_H
#define ORVTTS_CORE_ERROR_CODES_H

#define ORVTTS_ERROR_CODES(X)                                                                                    \
  X(Argument, 1, ARGUMENT, "a required argument is missing or out of range")                                   \
  X(NoMemory, 2, NO_MEMORY, "out of memory")                                                                   \
  X(Handle, 3, HANDLE, "unknown or released engine handle")                                                    \
  X(Voice, 4, VOICE, "unknown voice or persona")                                                               \
  X(Language, 5, LANGUAGE, "unknown language")                                                                 \
  X(Rate, 6, RATE, "sample rate not supported")                                                                \
  X(Coding, 7, CODING, "coding not supported")                                                                 \
  X(Channels, 8, CHANNELS, "channel count not supported")                                                      \
  X(Destination, 9, DESTINATION, "unknown audio destination")                                                  \
  X(Extension, 10, EXTENSION, "file extension of no known sound file format")                                  \
  X(Unavailable, 11, UNAVAILABLE, "sound file format not available on this platform")                          \
  X(NoDirectory, 12, NO_DIRECTORY, "the sound file's directory does not exist")                                \
  X(NotWritable, 13, NOT_WRITABLE, "the sound file's directory, or the file it would replace, cannot be written") \
  X(NoDestination, 14, NO_DESTINATION, "no audio destination is set")                                          \
  X(Write, 15, WRITE, "writing the sound file failed")                                                         \
  X(DiskFull, 16, DISK_FULL, "no space left for the sound file")                                               \
  X(TextFile, 17, TEXT_FILE, "the text file cannot be opened or read")                                         \
  X(Encoding, 18, ENCODING, "text encoding not supported")                                                     \
  X(Synthesis, 19, SYNTHESIS, "speech synthesis failed")                                                       \
  X(SoundCard, 20, SOUND_CARD, "no usable sound card, or playback failed")                                     \
  X(NoVoice, 21, NO_VOICE, "no voice or persona is loaded")                                                    \
  X(ReadMode, 22, READ_MODE, "read mode not supported")                                                        \
  X(NameTooLong, 24, NAME_TOO_LONG, "file name too long")                                                      \
  X(Resample, 26, RESAMPLE, "resampling failed")                                                               \
  X(NameTaken, 27, NAME_TAKEN, "another file took the sound file's name meanwhile: not overwritten")           \
  X(Lexicon, 28, LEXICON, "a pronunciation lexicon of ORVTTS_LEXICON is missing, unreadable or holds an error") \
  X(NotReplaceable, 29, NOT_REPLACEABLE, "what is at the sound file's name cannot be replaced")           \
  X(Markup, 30, MARKUP, "the message's SSML markup is malformed or outside the supported subset")

#endif
