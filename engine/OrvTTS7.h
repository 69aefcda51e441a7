/* OrvTTS7.h - generation-7 speech engine interface (library libOrvTTS7.so).
 *
 * Conventions
 * - A reader (TTS7Reader) is an opaque handle created by ttsNewReader. The
 *   engine owns it; ttsDeleteSession(0) (a null pointer) releases every reader of the process,
 *   with its persona and destination. After it every handle is invalid.
 * - Every operation that returns a TTS7Status returns 0 on success and one of
 *   the TTS7_E_* codes below otherwise. Codes lie in 1..127, so a program may
 *   return one as its exit status and the shell sees it unchanged.
 * - ttsGetErrorMessage(code) returns the message of the most recent failure
 *   with that code: one line, ended by a newline, naming the cause and the
 *   value or file concerned; for a code that has not occurred, the code's
 *   general description. The engine owns the text; it stays valid until the
 *   next failure with the same code.
 * - Texts passed in are NUL-terminated and stay owned by the caller.
 * - The engine writes nothing to standard output or standard error.
 * - The engine is not thread-safe: call it from one thread. Inside, worker
 *   threads synthesize ahead what ttsAnnounce announces and the pieces of long
 *   texts, as many as the cores the process may run on, or the number in the
 *   environment variable ORVTTS_THREADS (1: no worker threads). Whatever
 *   their number, every read gives the same sound, status and message.
 * - The engine library defines, for the whole process, rand and srand, the
 *   Flite message function cst_errmsg and the C library's __longjmp_chk, so
 *   that the speech libraries in its worker threads bind to them, and so does
 *   a program linked with it. rand and srand keep one sequence per thread,
 *   seeded with 1 as the C library's single one is: a caller drawing in one
 *   thread gets the numbers the C library gives, and what the engine speaks
 *   never moves them; callers drawing in several threads get a sequence each
 *   rather than sharing one. cst_errmsg keeps Flite's messages for the read that
 *   caused them (a caller that uses Flite itself sees none printed), and
 *   __longjmp_chk passes every jump on to the C library but Flite's error
 *   jump, which goes back to the read that failed. It defines Flite's
 *   cst_spamf0 as well, which moves the pitch of the engine's own styled
 *   text and passes every other call on to Flite's.
 * - ttsAnnounce and ttsGetSynthesisThreads are this engine's own additions. A
 *   caller that knows what it will read next may announce it, so that it is
 *   synthesized ahead. It is a hint; a read that was not announced, or whose
 *   persona, encoding or text changed since, is spoken as it comes, and
 *   nothing but the time a read takes depends on announcements.
 *   ttsGetSynthesisThreads says how many threads synthesize the reader's
 *   reads, so that a caller announces no further ahead than they can use.
 *
 * Files are complete or absent: every sound file is written into an unnamed
 * file in the same directory (O_TMPFILE), which gets its name when the read
 * that fills it has succeeded, and only once its data are on the disk
 * (fdatasync; ORVTTS_DURABLE=0 in the environment skips that wait), so that a
 * power cut leaves it whole or absent too. The file of an announced message
 * may be written and flushed ahead, by the engine's threads, into an unnamed
 * file in the directory of the reader's destination as it was when the
 * message was announced; a read whose file lies in that directory, in that
 * format, then only gives it its name, and any other read writes its own.
 * About twice as many as the worker threads are held at a time (one
 * descriptor each, never more than an eighth of those the process had free
 * when the workers started); a failure ahead is never reported (the read
 * writes the file itself and reports what it meets); a read that finds the
 * disk full while files are held ahead drops them all, stops the writing
 * ahead for the process and speaks again, so that files ahead never take
 * the room a read would have had; where the file system offers no unnamed
 * files, nothing is written ahead. A failed read,
 * ttsDeleteSession, a signal, even SIGKILL, leave neither a partial nor a
 * temporary file (only SIGKILL or a power cut in the instant an existing file
 * is being replaced can leave a hidden ".<name>.XXXXXX"). Where the file
 * system offers no unnamed files, a hidden named one (".<name>.XXXXXX") takes
 * its place; while one
 * exists the engine installs process-wide handlers for every signal whose
 * default action ends the process (but an ignored one), which remove it, put
 * the previous disposition back and raise the signal again.
 *
 * Faults: when it starts its worker threads, the engine installs handlers for
 * SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (but an ignored one). A fault in
 * a worker, synthesizing a message ahead, stops that worker only: the reads
 * before the message it struck complete their files, and the read of that
 * message ends the process with the fault's signal. A fault anywhere else is
 * handed on to the disposition the signal had.
 *
 * Existing files: a template destination replaces the numbered files it
 * writes, atomically, where they can be replaced: a symbolic link (dangling or
 * not) is replaced itself; a directory, a file fopen(name, "w") could not
 * write, or another user's entry in a sticky directory fails the read with
 * TTS7_E_NOT_REPLACEABLE and the reason. A plain name replaces only a file
 * that a read of this session wrote under that name (until
 * ttsDeleteSession): where another file has the name, the read fails with
 * TTS7_E_NAME_TAKEN and that file stays as it was; the message says the file
 * "exists" if it did when the destination was set, else that it "appeared
 * meanwhile".
 */
#ifndef ORVTTS7_H
#define ORVTTS7_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t TTS7Status;
typedef struct TTS7ReaderRec* TTS7Reader;

/* Size of the buffer that ttsGetVersionInfo fills, terminator included. */
#define TTS7_VERSION_BUFFER_SIZE 512

/* Destination kind of ttsSetAudio. */
#define TTS7_AUDIO_FILE "OVTS7AudioFile"

/* Codings of ttsSetAudio. */
#define TTS7_CODING_LINEAR 0 /* 16-bit linear PCM */
#define TTS7_CODING_ALAW 1   /* 8-bit A-law */
#define TTS7_CODING_MULAW 2  /* 8-bit u-law */

/* Sample rates and channel counts that ttsSetAudio accepts. */
#define TTS7_RATE_MIN 8000
#define TTS7_RATE_MAX 48000
#define TTS7_CHANNELS_MAX 2

/* Text encodings of ttsSetTextEncoding, for message texts. */
#define TTS7_TEXT_AUTO 0   /* the default: UTF-8, byte sequences that are not UTF-8 read as Latin-1 */
#define TTS7_TEXT_LATIN1 1 /* every byte is a Latin-1 character */
#define TTS7_TEXT_CONSOLE 4 /* text typed at a terminal: as TTS7_TEXT_AUTO, control characters read as blanks */

/* The numbered-name mark of a file template: replaced by 001, 002, ... It is
 * the last TTS7_TEMPLATE_MARK directly before a full stop in the file's own
 * name ("take????.wav" gives "take?001.wav"); other question marks are part
 * of the name. */
#define TTS7_TEMPLATE_MARK "???"

/* Error codes. */
#define TTS7_E_ARGUMENT 1        /* a required argument is null or out of range */
#define TTS7_E_NO_MEMORY 2       /* out of memory */
#define TTS7_E_HANDLE 3          /* unknown or released reader handle */
#define TTS7_E_VOICE 4           /* unknown persona or voice name */
#define TTS7_E_LANGUAGE 5        /* unknown language */
#define TTS7_E_RATE 6            /* sample rate not supported */
#define TTS7_E_CODING 7          /* coding not supported */
#define TTS7_E_CHANNELS 8        /* channel count not supported */
#define TTS7_E_DESTINATION 9     /* unknown destination kind */
#define TTS7_E_EXTENSION 10      /* file extension of no known sound file format */
#define TTS7_E_UNAVAILABLE 11    /* format not available on this platform (asf, wma) */
#define TTS7_E_NO_DIRECTORY 12   /* the destination's directory does not exist */
#define TTS7_E_NOT_WRITABLE 13   /* the destination's directory, or the file it would replace, cannot be written */
#define TTS7_E_NO_DESTINATION 14 /* a read with no destination set */
#define TTS7_E_WRITE 15          /* writing the sound file failed */
#define TTS7_E_DISK_FULL 16      /* no space left for the sound file */
#define TTS7_E_TEXT_FILE 17      /* the text file cannot be opened or read */
#define TTS7_E_ENCODING 18       /* unknown text encoding */
#define TTS7_E_SYNTHESIS 19      /* the synthesis backend failed */
#define TTS7_E_SOUND_CARD 20     /* no usable sound card, or playback failed */
#define TTS7_E_NO_VOICE 21       /* a read on a reader without a persona */
#define TTS7_E_READ_MODE 22      /* a read flag not supported */
/* 23 is retired and never returned: every name is a valid destination. */
#define TTS7_E_NAME_TOO_LONG 24  /* a file name longer than the system allows */
/* 25 is retired and never returned. */
#define TTS7_E_RESAMPLE 26       /* resampling failed */
#define TTS7_E_NAME_TAKEN 27     /* another file took the sound file's name meanwhile: not overwritten */
#define TTS7_E_LEXICON 28        /* a lexicon named by ORVTTS_LEXICON is missing, unreadable or holds an error */
#define TTS7_E_NOT_REPLACEABLE 29 /* what is at the sound file's name cannot be replaced */
#define TTS7_E_MARKUP 30          /* the message's SSML markup is malformed or outside the supported subset */

/* Writes the engine's version text, NUL-terminated and at most
 * TTS7_VERSION_BUFFER_SIZE - 1 characters, into buffer. Needs no reader. */
TTS7Status ttsGetVersionInfo(char* buffer);

/* Creates a reader with message encoding TTS7_TEXT_AUTO. options must be 0. */
TTS7Status ttsNewReader(TTS7Reader* reader, int32_t options);

/* Sets how the reader decodes message texts (a TTS7_TEXT_* code). */
TTS7Status ttsSetTextEncoding(TTS7Reader reader, int32_t encoding);

/* Loads the persona (such as "Serevino") or backend voice (such as "rms" or
 * "de") named persona, case-insensitively. language is null for the persona's
 * mother tongue, or a language code such as "en", "de" or "it": the persona
 * then speaks that language, through another voice where its own does not.
 * options must be 0. A voice whose data cannot be read (the HTS voice file)
 * fails here with TTS7_E_SYNTHESIS. */
TTS7Status ttsLoadPersona(TTS7Reader reader, const char* persona, const char* language,
                          int32_t options);

/* Sets the reader's destination: kind TTS7_AUDIO_FILE; name a file name, or a
 * template holding TTS7_TEMPLATE_MARK before its extension; sampleRate TTS7_RATE_MIN to
 * TTS7_RATE_MAX; coding a TTS7_CODING_* code; channels 1 or 2; reserved
 * null. The directory must exist and be writable. With a plain name every
 * successful read writes that file, complete, before it returns (see Existing
 * files above). With a
 * template every successful read writes the next numbered file: the mark
 * becomes 001, 002, ... (1000 and beyond in full), counted from 001 for every
 * new destination; a failed read uses no number. */
TTS7Status ttsSetAudio(TTS7Reader reader, const char* kind, const char* name, int32_t sampleRate,
                       int32_t coding, int32_t channels, const void* reserved);

/* Speaks text into the destination and returns when it is done. length is the
 * text's length in bytes, or 0 for all of it up to its terminator. fileList 1:
 * text names a text file, UTF-8 (BOM or none), UTF-16 with BOM, or Latin-1,
 * whose contents are spoken. flags must be 0. A text whose first non-blank
 * characters are "<speak" and a blank, ">" or "/" (after an XML declaration,
 * if any) is SSML: its markup is read, never spoken, and markup that is
 * malformed or outside the subset fails with TTS7_E_MARKUP, naming where. */
TTS7Status ttsRead(TTS7Reader reader, const char* text, int32_t length, int32_t fileList,
                   int32_t flags);

/* Announces that a ttsRead with these text, length and fileList comes next
 * on the reader (announcements are taken in order), so that its sound is
 * synthesized ahead with the persona and encoding set now. A text file named
 * is read now and again by the read. Changes nothing else and fails only on
 * a bad handle or argument (what else goes wrong, lack of memory included,
 * only leaves the read to synthesize it); at most 256 announcements wait at a
 * time, further ones are ignored. */
TTS7Status ttsAnnounce(TTS7Reader reader, const char* text, int32_t length, int32_t fileList);

/* Writes into *threads how many threads synthesize the reader's reads with
 * the persona loaded now: the worker threads, or 1 where every message is
 * spoken in the caller's thread as it is read: with ORVTTS_THREADS=1, with an
 * eSpeak NG voice, and with a Flite or HTS voice where the speech libraries do
 * not bind to the functions the engine defines for them (above), as where the
 * engine was loaded into a scope of its own. Changes nothing else; fails on a
 * bad handle or argument, or with TTS7_E_NO_VOICE on a reader without a
 * persona. */
TTS7Status ttsGetSynthesisThreads(TTS7Reader reader, int32_t* threads);

/* The message for code (see Conventions). */
const char* ttsGetErrorMessage(TTS7Status code);

/* Releases every reader of the process; reserved must be null. */
TTS7Status ttsDeleteSession(const void* reserved);

#ifdef __cplusplus
}
#endif

#endif
