/* OrvTTS6.h - generation-6 speech engine interface (library OrvTTS6.so).
 *
 * Conventions
 * - Handles are opaque. ttsNewInstance creates an instance; ttsNewVoice opens a
 *   voice on it. The engine owns both; the caller never frees them one by one:
 *   ttsDeleteSession(NULL) releases every instance, voice and destination of
 *   the process at once. After it every handle is invalid.
 * - Every operation but ttsGetError returns a TTS6Status: 0 on success, one of
 *   the TTS6_E_* codes below otherwise. Codes lie in 1..127, so a program may
 *   return one as its exit status and the shell sees it unchanged.
 * - After a failing call on an instance, ttsGetError(instance) returns the
 *   message of that failure: one line, ended by a newline, naming the cause
 *   and the value or file concerned. The engine owns the text; it stays valid
 *   until the next call on the same instance.
 * - Texts passed in are NUL-terminated and stay owned by the caller.
 * - Messages are UTF-8; byte sequences that are not UTF-8 are read as
 *   Latin-1. The engine writes nothing to standard output or standard error.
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
 *   voice or text changed since, is spoken as it comes, and nothing but the
 *   time a read takes depends on announcements. ttsGetSynthesisThreads says
 *   how many threads synthesize the instance's reads, so that a caller
 *   announces no further ahead than they can use.
 *
 * Files are complete or absent: a file destination is written into an unnamed
 * file in the same directory (O_TMPFILE), which gets its name only when the
 * destination is completed, and only once its data are on the disk (fdatasync;
 * ORVTTS_DURABLE=0 in the environment skips that wait), so that a power cut
 * leaves it whole or absent too. A failed read, a replaced destination,
 * ttsDeleteSession, a signal, even SIGKILL, leave neither a partial nor a
 * temporary file (only SIGKILL or a power cut in the instant an existing file
 * is being replaced can leave a hidden ".<name>.XXXXXX"). Where the file system
 * offers no unnamed files, a hidden named one (".<name>.XXXXXX") takes its
 * place; while one exists the engine installs process-wide handlers for every
 * signal whose default action ends the process (but an ignored one), which
 * remove it, put the previous disposition back and raise the signal again.
 *
 * Faults: when it starts its worker threads, the engine installs handlers for
 * SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (but an ignored one). A fault in
 * a worker, synthesizing a message ahead, stops that worker only: the reads
 * before the message it struck complete their files, and the read of that
 * message ends the process with the fault's signal. A fault anywhere else is
 * handed on to the disposition the signal had.
 *
 * Existing files: a file destination whose first read names a text file
 * (TTS6_INPUT_FILE) replaces an existing file of its name, atomically, if
 * it can be replaced: a symbolic link (dangling or not) is replaced itself, a
 * directory, a file fopen(name, "w") could not write, or another user's entry
 * in a sticky directory fails the read (or the completion, if it changed
 * since) with TTS6_E_NOT_REPLACEABLE and the reason. Any other never
 * replaces: where another file took its name, completing it fails
 * with TTS6_E_NAME_TAKEN and that file stays as it was; the message says the
 * file "exists" if it did when the destination was set, else that it
 * "appeared meanwhile".
 */
#ifndef ORVTTS6_H
#define ORVTTS6_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t TTS6Status;
typedef struct TTS6InstanceRec* TTS6Instance;
typedef struct TTS6VoiceRec* TTS6Voice;

/* Size of the buffer that ttsGetVersionInfo fills, terminator included. */
#define TTS6_VERSION_BUFFER_SIZE 512

/* Destination identifiers of ttsSetAudio. */
#define TTS6_AUDIO_FILE "OrvAudioFile"   /* a sound file; the container comes from the extension */
#define TTS6_AUDIO_BOARD "OrvAudioBoard" /* the sound card (ALSA "default"), played synchronously */

/* Codings, as one-letter texts. */
#define TTS6_CODING_ALAW "a"   /* 8-bit A-law */
#define TTS6_CODING_MULAW "u"  /* 8-bit Mu-law */
#define TTS6_CODING_LINEAR "l" /* 16-bit linear PCM */

/* inputKind of ttsRead. */
#define TTS6_INPUT_TEXT 1 /* the text is the message to speak */
#define TTS6_INPUT_FILE 2 /* the text names a text file: UTF-8 (BOM or none), UTF-16 with BOM, or Latin-1 */

/* readMode of ttsRead. */
#define TTS6_READ_PLAIN 0 /* line ends inside the text are blanks: the text flows as one passage */
#define TTS6_READ_LINES 10 /* every line of the text is a sentence of its own, with a pause after it */

/* completion of ttsRead. */
#define TTS6_READ_SYNC 2 /* return once the whole text has been spoken; the only completion offered */

/* Error codes. */
#define TTS6_E_ARGUMENT 1        /* a required argument is null or out of range */
#define TTS6_E_NO_MEMORY 2       /* out of memory */
#define TTS6_E_HANDLE 3          /* unknown or released instance handle */
#define TTS6_E_VOICE 4           /* unknown voice or persona name */
#define TTS6_E_LANGUAGE 5        /* unknown language */
#define TTS6_E_RATE 6            /* sample rate not supported */
#define TTS6_E_CODING 7          /* coding not supported */
#define TTS6_E_CHANNELS 8        /* channel count not supported */
#define TTS6_E_DESTINATION 9     /* unknown destination identifier */
#define TTS6_E_EXTENSION 10      /* file extension of no known sound file format */
#define TTS6_E_UNAVAILABLE 11    /* format not available on this platform (asf, wma) */
#define TTS6_E_NO_DIRECTORY 12   /* the destination's directory does not exist */
#define TTS6_E_NOT_WRITABLE 13   /* the destination's directory, or the file it would replace, cannot be written */
#define TTS6_E_NO_DESTINATION 14 /* a read with no destination set */
#define TTS6_E_WRITE 15          /* writing the sound file failed */
#define TTS6_E_DISK_FULL 16      /* no space left for the sound file */
#define TTS6_E_TEXT_FILE 17      /* the text file cannot be opened or read */
#define TTS6_E_ENCODING 18       /* unknown text encoding */
#define TTS6_E_SYNTHESIS 19      /* the synthesis backend failed */
#define TTS6_E_SOUND_CARD 20     /* no usable sound card, or playback failed */
#define TTS6_E_NO_VOICE 21       /* a read on an instance without a voice */
#define TTS6_E_READ_MODE 22      /* readMode, inputKind or completion not supported */
/* 23 is retired and never returned. */
#define TTS6_E_NAME_TOO_LONG 24  /* a file name longer than the system allows */
/* 25 is retired and never returned. */
#define TTS6_E_RESAMPLE 26       /* resampling failed */
#define TTS6_E_NAME_TAKEN 27     /* another file took the sound file's name meanwhile: not overwritten */
#define TTS6_E_LEXICON 28        /* a lexicon named by ORVTTS_LEXICON is missing, unreadable or holds an error */
#define TTS6_E_NOT_REPLACEABLE 29 /* what is at the sound file's name cannot be replaced */
#define TTS6_E_MARKUP 30          /* the message's SSML markup is malformed or outside the supported subset */

/* Writes the engine's version text, NUL-terminated and at most
 * TTS6_VERSION_BUFFER_SIZE - 1 characters, into buffer. Needs no instance. */
TTS6Status ttsGetVersionInfo(char* buffer);

/* Creates an instance. reserved1 and reserved2 must be null. */
TTS6Status ttsNewInstance(TTS6Instance* instance, const void* reserved1, const void* reserved2);

/* Opens the voice named voiceName (a persona such as "Narvo" or a backend
 * voice such as "rms" or "de"; case-insensitive) on the instance, at
 * sampleRate (8000 or 16000) in coding (a TTS6_CODING_* text). Every later
 * read of the instance speaks with it. Opening another voice replaces it.
 * A voice whose data cannot be read (the HTS voice file) fails here with
 * TTS6_E_SYNTHESIS; a lexicon of ORVTTS_LEXICON that is missing, unreadable
 * or holds an error, with TTS6_E_LEXICON and a message naming the file, the
 * line and the reason. */
TTS6Status ttsNewVoice(TTS6Voice* voice, TTS6Instance instance, const char* voiceName,
                       uint32_t sampleRate, const char* coding);

/* Sets the instance's destination.
 * - TTS6_AUDIO_FILE, fileName, coding: the following reads go into that file;
 *   its directory must exist and be writable. A destination still open is
 *   abandoned: its file is not written.
 * - TTS6_AUDIO_BOARD, NULL, coding: the following reads are played on the
 *   sound card until the destination is changed.
 * - NULL, NULL, NULL: completes the current file destination, so that the file
 *   exists under its name when the call returns (see Existing files above);
 *   then no destination is set.
 * coding, where given, must equal the voice's. reserved must be 0. */
TTS6Status ttsSetAudio(TTS6Instance instance, const char* destination, const char* fileName,
                       const char* coding, int32_t reserved);

/* Speaks text into the current destination with the instance's voice and
 * returns when it is done. inputKind is TTS6_INPUT_TEXT or TTS6_INPUT_FILE,
 * readMode TTS6_READ_PLAIN or TTS6_READ_LINES, reserved 0, completion
 * TTS6_READ_SYNC. Into a file destination, successive reads append until the
 * destination is completed; a read that fails gives the file destination up
 * (its file is not written, and completing it fails). A text whose first
 * non-blank characters are "<speak" and a blank, ">" or "/" (after an XML
 * declaration, if any) is SSML, whatever the readMode: its markup is read,
 * never spoken, and markup that is malformed or outside the subset fails
 * with TTS6_E_MARKUP, naming where. */
TTS6Status ttsRead(TTS6Instance instance, const char* text, int32_t inputKind, int32_t readMode,
                   int32_t reserved, int32_t completion);

/* Announces that a ttsRead with these text, inputKind and readMode comes
 * next on the instance (announcements are taken in order), so that its sound
 * is synthesized ahead with the voice open now, and resampled ahead to that
 * voice's rate where its file starts with it. A text file named is read now
 * and again by the read. Changes nothing else and fails only on a bad handle
 * or argument (what else goes wrong, lack of memory included, only leaves
 * the read to synthesize it); at most 256 announcements wait at a time,
 * further ones are ignored. */
TTS6Status ttsAnnounce(TTS6Instance instance, const char* text, int32_t inputKind, int32_t readMode);

/* Writes into *threads how many threads synthesize the instance's reads with
 * the voice open now: the worker threads, or 1 where every message is spoken
 * in the caller's thread as it is read: with ORVTTS_THREADS=1, with an
 * eSpeak NG voice, and with a Flite or HTS voice where the speech libraries do
 * not bind to the functions the engine defines for them (above), as where the
 * engine was loaded into a scope of its own. Changes nothing else; fails on a
 * bad handle or argument, or with TTS6_E_NO_VOICE on an instance without a
 * voice. */
TTS6Status ttsGetSynthesisThreads(TTS6Instance instance, int32_t* threads);

/* The message of the instance's last failure, or an empty text. */
const char* ttsGetError(TTS6Instance instance);

/* Releases every instance, voice and destination of the process; an open file
 * destination that was not completed is abandoned. reserved must be null. */
TTS6Status ttsDeleteSession(const void* reserved);

#ifdef __cplusplus
}
#endif

#endif
