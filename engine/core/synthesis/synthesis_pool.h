// SynthesisPool: worker threads that synthesize the pieces of messages ahead
// of the read that writes them. A message started on the pool has its pieces
// queued in order; workers take them as long as the sound held ahead stays
// within a fixed budget, and the thread that writes the message takes any
// piece no worker has begun itself, so it never waits on the budget. What
// comes out is what one thread gives: every piece is spoken on its own and
// written in order.
#ifndef ORVTTS_CORE_SYNTHESIS_SYNTHESIS_POOL_H
#define ORVTTS_CORE_SYNTHESIS_SYNTHESIS_POOL_H

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_output.h"
#include "audio/file_ahead.h"
#include "voices/backend_voice.h"
#include "synthesis/message_pieces.h"
#include "audio/resampled_start.h"
#include "status.h"

namespace orvtts {

class SpokenMessage;
struct PoolState;

// Sound held ahead for all messages together: the pieces synthesized and not
// yet written, and those being synthesized, each counted at its upper
// estimate until it is done. A piece that does not fit in what is left waits
// until the sound ahead of it is written, or the writer takes it itself.
constexpr size_t kAheadBudgetBytes = 64 * 1024 * 1024;

// Under an address space limit (ulimit -v), workers take only what one
// thread would not have needed: the pool starts a worker, and a worker
// prepares a voice (loads its engine), only while the writer keeps this much
// room besides, and each worker keeps room for its synthesis of a piece.
constexpr size_t kWriterReserveBytes = 64 * 1024 * 1024;
constexpr size_t kWorkingBytes = 16 * 1024 * 1024;

// Bytes a piece's sound at sampleRate may take, at most: its text spoken
// slowly, then its pause.
size_t UpperEstimateBytes(const MessagePiece& piece, int sampleRate);

// Files a pool holds written ahead at most (and one more, for the message a
// read waits for): two a worker, so that files are flushed for as many
// messages as are being synthesized while the reads publish those before;
// never more than a small share of the descriptors the process has free
// (room, RLIMIT_NOFILE less those open), so that the program keeps its own.
int MaxFilesAhead(int workers, long room);
// Threads that write files ahead, at most.
constexpr int kMaxFileWriters = 64;

// ORVTTS_THREADS when it holds a number from 1 up, else the cores the
// process may run on (sched_getaffinity), at most kMaxThreads.
constexpr int kMaxThreads = 256;
int ConfiguredThreads();

class SynthesisPool {
 public:
  // The process's pool, with ConfiguredThreads() workers (none for one
  // thread: everything is then synthesized by the writer, as it comes).
  static SynthesisPool& Get();

  SynthesisPool(int threads, size_t budgetBytes);
  ~SynthesisPool();  // drops what is queued and waits for the pieces being synthesized
  SynthesisPool(const SynthesisPool&) = delete;
  SynthesisPool& operator=(const SynthesisPool&) = delete;

  int threads() const { return threads_; }
  // The most the pool has counted against its budget at once.
  size_t peakHeldBytes() const;
  // How many files the pool has written ahead, whether a read took them or not.
  size_t filesWrittenAhead() const;
  // Whether Start may queue voice's pieces for the workers.
  bool SpeaksAhead(const BackendVoice& voice) const { return threads_ > 1 && voice.SpeaksInAnyThread(); }
  // Workers taking tasks: threads() until the pool starts, fewer where a
  // worker could not start, get a voice ready, or memory for a piece.
  int liveWorkers() const;

  // Cuts text into pieces (an SSML text as its markup says) and queues them
  // for the workers where its voices allow it. The first message of a voice
  // waits until every worker has prepared it (Prepare in each worker's
  // thread); a worker that cannot retires, and the pool goes on with the
  // others. resampleRate is the rate
  // of the output the message is likely to be written to, or 0: a worker
  // that synthesizes the first piece also resamples it ahead to that rate
  // (and drains the resampler, where the piece is the message's only one),
  // for an output that can take the resampling over (see
  // AudioOutput::WriteResampledAhead).
  // Where target is not null, once the message is synthesized a file writer
  // (without writers, the worker that completes it) writes its file ahead
  // for target, as a read would, and flushes it to the disk (see FileAhead),
  // while the pool holds fewer than MaxFilesAhead files; a message left over
  // takes the next room, the one a read waits for first.
  std::shared_ptr<SpokenMessage> Start(const BackendVoice& voice, const std::string& text, ReadStyle style,
                                       int resampleRate = 0, std::shared_ptr<const FileTarget> target = nullptr);

  // The file written ahead for message, once no thread of the pool is
  // synthesizing or writing it any more; null where it was not (a piece no
  // worker began, a failure ahead, no file writer): the pool then writes it
  // no more, and Write writes it as it would have.
  std::unique_ptr<FileAhead> TakeFileAhead(SpokenMessage* message);
  // No file is written ahead any more (those being written are completed,
  // for TakeFileAhead to give up): a full disk makes the space that files
  // ahead take a read's own.
  void StopWritingAhead();

  // Writes message into output, piece by piece in order; stops at the first
  // failure, which is the message's own (its markup refused, before anything
  // is written) or the output's. A piece a worker failed to synthesize for
  // want of memory is synthesized again here, as one thread would have. Does
  // not call output->Finish.
  Status Write(SpokenMessage* message, AudioOutput* output);

 private:
  void StartWorkers(const BackendVoice& voice);
  // Has every live worker prepare voice, and waits until they have. Called
  // with the pool's lock held.
  void PrepareWorkers(const BackendVoice& voice, std::unique_lock<std::mutex>* lock);

  int threads_;
  std::shared_ptr<PoolState> state_;
  std::vector<std::thread> workers_;  // and the file writers
  bool workersStarted_ = false;
};

// A message started on a pool: its voice, text and style, and its pieces.
// The queue refers to it weakly: dropping it gives up what was not written.
class SpokenMessage {
 public:
  SpokenMessage(std::shared_ptr<PoolState> pool, const BackendVoice& voice, std::string text, ReadStyle style,
                int resampleRate, std::shared_ptr<const FileTarget> target);
  ~SpokenMessage();
  SpokenMessage(const SpokenMessage&) = delete;
  SpokenMessage& operator=(const SpokenMessage&) = delete;

  bool Is(const BackendVoice& voice, const std::string& text, ReadStyle style) const {
    return &voice == voice_ && style == style_ && text == text_;
  }

 private:
  friend class SynthesisPool;
  friend struct PoolState;

  enum class PieceState { Waiting, Running, Done, Written };
  struct Piece {
    MessagePiece words;
    PieceState state = PieceState::Waiting;
    Status status;
    std::vector<int16_t> samples;  // at the voice's rate
    ResampledStart resampled;      // their resampling ahead, if any
    size_t heldBytes = 0;          // counted against the budget while Running in a worker, or Done
  };

  // Planned: a worker writes the file once every piece is synthesized;
  // Writing: one does; Ready: fileAhead_ holds it.
  enum class AheadState { None, Planned, Writing, Ready };

  // The rate a worker resamples the piece to ahead, or 0.
  int ResampledRate(size_t piece) const;
  // Whether every piece is synthesized; without failure.
  bool AllPiecesDone() const;
  bool SynthesizedWhole() const;
  // Writes the pieces into output as Write does, in a worker that has them
  // all, resampled ahead or not.
  Status WriteSynthesized(AudioOutput* output);
  // Frees the pieces' sound, once in a file ahead, in the worker that wrote
  // it: the read would otherwise free what other threads' heaps hold.
  void FreeSynthesized();
  // The voices workers must have prepared to speak the message ahead; none
  // where it may not be spoken ahead.
  std::vector<const BackendVoice*> VoicesAhead() const;

  std::shared_ptr<PoolState> pool_;
  const BackendVoice* voice_;
  std::string text_;
  ReadStyle style_;
  int resampleRate_;
  Status reading_;  // what reading the text into pieces gave: a refused markup leaves no piece
  std::vector<Piece> pieces_;
  std::shared_ptr<const FileTarget> target_;  // where its file is written ahead, if anywhere
  AheadState ahead_ = AheadState::None;
  std::unique_ptr<FileAhead> fileAhead_;
  // The pieces' sound was freed once in the file ahead: a read that does not
  // take the file speaks them again.
  bool soundInFile_ = false;
};

}  // namespace orvtts

#endif
