#include "synthesis/synthesis_pool.h"

#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>

#include "audio/resampler.h"
#include "address_space.h"
#include "synthesis/ssml_pieces.h"
#include "synthesis/worker_faults.h"
#include "guarded_call.h"

namespace orvtts {

// What the pool, its workers and its messages share; it outlives the pool
// for messages still held.
struct PoolState {
  struct Task {
    std::weak_ptr<SpokenMessage> message;
    size_t piece;
  };

  explicit PoolState(size_t budget) : budgetBytes(budget) {}

  // Room for a worker to prepare voice (and, for its first, its own thread)
  // besides what the writer keeps: what one thread would have had.
  bool RoomToPrepare(const BackendVoice& voice, bool newThread) const {
    const size_t free = FreeAddressSpace();
    const size_t needed = kWriterReserveBytes + kWorkingBytes + voice.PreparedThreadBytes() +
                          (newThread ? NewThreadAddressSpace() : 0);
    return free == SIZE_MAX || free >= needed;
  }

  // Under an address space limit, lowers the budget so that sound held ahead
  // stays within the room the writer does not need, what is held already
  // counted in. Called with mutex held, once workers have prepared a voice.
  void CapBudgetToRoom() {
    if (!limited) return;
    const size_t free = FreeAddressSpace();
    const size_t room = heldBytes + (free > kWriterReserveBytes ? free - kWriterReserveBytes : 0);
    if (room < budgetBytes) budgetBytes = room;
  }

  // Counts bytes against the budget, or gives them back. Called with mutex
  // held.
  void Hold(size_t bytes) {
    heldBytes += bytes;
    if (heldBytes > peakHeldBytes) peakHeldBytes = heldBytes;
  }
  void Unhold(size_t bytes) {
    if (bytes == 0) return;
    heldBytes -= bytes;
    WakeWorkersWantingRoom();
  }

  // Bytes given back or tasks queued: the first task may fit now, or be
  // another. Called with mutex held.
  void WakeWorkersWantingRoom() {
    ++roomChanges;
    if (workerWantsRoom) {
      workerWantsRoom = false;
      roomAhead.notify_all();
    }
  }

  // Releases what a piece held against the budget. Called with mutex held.
  void Release(SpokenMessage::Piece* piece) {
    Unhold(piece->heldBytes);
    piece->heldBytes = 0;
    std::vector<int16_t>().swap(piece->samples);
    piece->resampled = ResampledStart();
  }

  // A message's file written ahead or held no more. Called with mutex held.
  void FileAheadGone() {
    --filesAhead;
    if (toWrite.empty()) return;
    if (fileWriters > 0) {
      fileToWrite.notify_one();
    } else {
      roomAhead.notify_one();
    }
  }
  // Whether the first message waiting for room ahead may be written now; by
  // a worker only where no file writers run. Called with mutex held.
  bool MayWriteAhead() const { return !aheadStopped && !toWrite.empty() && filesAhead < maxFilesAhead; }
  bool WorkerMayWriteAhead() const { return fileWriters == 0 && MayWriteAhead(); }
  // Whether the message a read waits for is synthesized whole and waits for
  // a file writer: it is written first, past the room if need be, since the
  // files that fill the room wait for that read. Called with mutex held.
  bool AwaitedToWrite() const;
  // A file writer's loop: writes the messages synthesized whole ahead, in
  // order, as room allows; ends when stopping.
  void WriteFiles();
  // Writes the first message waiting, if it still is to be written. Called
  // with mutex held.
  void WriteFirstWaiting(std::unique_lock<std::mutex>* lock);
  // A worker's step once every piece of message is synthesized: writes its
  // file ahead, or leaves it for the next room. Called with mutex held.
  void Synthesized(const std::shared_ptr<SpokenMessage>& message, std::unique_lock<std::mutex>* lock);
  void WriteAhead(SpokenMessage* message, std::unique_lock<std::mutex>* lock);

  // A worker's loop: prepares every voice in voices as it is added, then
  // writes files ahead and synthesizes the tasks; ends when stopping, or
  // retires when it cannot get a voice ready or memory for a piece.
  void Work();
  bool PrepareInThisThread(const BackendVoice& voice, bool first, std::unique_lock<std::mutex>* lock);
  void Retire();

  std::mutex mutex;
  std::condition_variable roomAhead;  // a task queued, budget released, or stopping
  std::condition_variable pieceDone;
  std::deque<Task> tasks;
  size_t heldBytes = 0;
  size_t peakHeldBytes = 0;
  uint64_t roomChanges = 0;      // how often bytes were given back or tasks queued
  bool workerWantsRoom = false;  // a worker waits for the next room change
  size_t budgetBytes;  // lowered when the pool starts under an address space limit
  bool stopping = false;

  // Files written ahead (Writing or Ready) and the most there may be; the
  // messages synthesized whole that wait for room to be written, in order.
  int filesAhead = 0;
  int maxFilesAhead = 0;
  // Threads that write the files ahead, so that a worker never waits for the
  // disk; none under an address space limit, where workers write them.
  int fileWriters = 0;
  std::condition_variable fileToWrite;
  SpokenMessage* awaited = nullptr;  // by the read, in TakeFileAhead
  bool aheadStopped = false;          // StopWritingAhead was called: no file is written ahead any more
  size_t writtenAhead = 0;
  std::deque<std::weak_ptr<SpokenMessage>> toWrite;

  // The voices every worker prepares, in the order the writer added them,
  // and how many workers prepared each; workers still taking tasks.
  std::vector<const BackendVoice*> voices;
  std::vector<int> preparedBy;
  int liveWorkers = 0;
  std::condition_variable workersPrepared;
  // Under an address space limit workers prepare one at a time, each
  // checking the room left first: two loads at once could both fit alone.
  bool limited = false;
  bool preparing = false;
};

namespace {

// How often the writer, waiting for a piece, looks whether a fault struck it.
constexpr std::chrono::milliseconds kFaultLookInterval(50);

// Sets *start to the start of samples' resampling from inRate to outRate,
// drained too where end says the signal is likely to end with them, or
// leaves it empty where resampling fails: the output then resamples the
// samples itself and meets the failure where one thread would.
void ResampleAhead(int inRate, int outRate, const std::vector<int16_t>& samples, bool end, ResampledStart* start) {
  ResampledStart ahead;
  if (!AcquireResampler(inRate, outRate, &ahead.resampler).ok()) return;
  // One block of about the right size: growing it step by step would scatter
  // blocks of every size over the workers' heaps.
  ahead.samples.reserve(static_cast<size_t>(static_cast<uint64_t>(samples.size()) * outRate / inRate) + 256);
  if (!ahead.resampler->Process(samples.data(), samples.size(), &ahead.samples).ok()) return;
  if (end && !ahead.resampler->Flush(&ahead.tail).ok()) return;
  ahead.ended = end;
  *start = std::move(ahead);
}

// What the caller's thread would have got from RenderPiece, exceptions
// included, and where resampledRate is not 0 the start of the samples'
// resampling to it, ended where end says.
Status RenderInWorker(const BackendVoice& voice, const MessagePiece& piece, int resampledRate, bool end,
                      std::vector<int16_t>* samples, ResampledStart* start) {
  return GuardedCall([&] {
    Status status = RenderPiece(voice, piece, samples);
    if (status.ok() && resampledRate != 0 && !samples->empty()) {
      ResampleAhead(voice.sampleRate(), resampledRate, *samples, end, start);
    }
    return status;
  });
}

// Descriptors the process may still open: RLIMIT_NOFILE less those open.
long FreeDescriptors() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  const long most = limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > 1L << 20 ? 1L << 20
                                                                                  : static_cast<long>(limit.rlim_cur);
  DIR* open = ::opendir("/proc/self/fd");
  if (open == nullptr) return 0;
  long used = -1;  // the listing's own descriptor
  while (const struct dirent* entry = ::readdir(open)) {
    if (entry->d_name[0] != '.') ++used;
  }
  ::closedir(open);
  return most - used;
}

bool ParseThreads(const char* text, int* threads) {
  if (text == nullptr || *text < '1' || *text > '9') return false;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*end != 0) return false;
  *threads = value > kMaxThreads ? kMaxThreads : static_cast<int>(value);
  return true;
}

// Lets go of a message without the lock: the last reference releases what
// the message holds, under the lock it takes itself.
void DropUnlocked(std::shared_ptr<SpokenMessage>* message, std::unique_lock<std::mutex>* lock) {
  if (*message == nullptr) return;
  lock->unlock();
  message->reset();
  lock->lock();
}

}  // namespace

// Speech runs at about 15 characters a second, slower where digits and
// abbreviations are spelled out; a fifth of a second for every byte of text
// leaves room for slow voices and the pauses of punctuation.
size_t UpperEstimateBytes(const MessagePiece& piece, int sampleRate) {
  const size_t rate = static_cast<size_t>(sampleRate);
  // Runs may be said at half the voice's rate.
  const size_t bytes = piece.runs.empty() ? piece.text.size() : 2 * SpokenBytes(piece);
  const size_t samples = bytes * rate / 5 + static_cast<size_t>(piece.pauseAfterMs) * rate / 1000;
  return samples * sizeof(int16_t);
}

int MaxFilesAhead(int workers, long room) {
  const long most = std::min(2L * workers, room / 8);
  return most > 0 ? static_cast<int>(most) : 0;
}

void PoolState::Synthesized(const std::shared_ptr<SpokenMessage>& message, std::unique_lock<std::mutex>* lock) {
  if (!message->SynthesizedWhole() || aheadStopped) {
    message->ahead_ = SpokenMessage::AheadState::None;  // the read meets the failure itself
  } else if (fileWriters == 0 && filesAhead < maxFilesAhead) {
    WriteAhead(message.get(), lock);
  } else {
    toWrite.push_back(message);
    if (fileWriters > 0) fileToWrite.notify_one();
  }
}

void PoolState::WriteFirstWaiting(std::unique_lock<std::mutex>* lock) {
  std::shared_ptr<SpokenMessage> message = toWrite.front().lock();
  toWrite.pop_front();
  if (message != nullptr && message->ahead_ == SpokenMessage::AheadState::Planned) WriteAhead(message.get(), lock);
  DropUnlocked(&message, lock);
}

bool PoolState::AwaitedToWrite() const {
  return !aheadStopped && awaited != nullptr && awaited->ahead_ == SpokenMessage::AheadState::Planned &&
         awaited->AllPiecesDone();
}

void PoolState::WriteFiles() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    fileToWrite.wait(lock, [&] { return stopping || AwaitedToWrite() || MayWriteAhead(); });
    if (stopping) return;
    if (AwaitedToWrite()) {
      WriteAhead(awaited, &lock);  // the read, waiting, keeps it
    } else {
      WriteFirstWaiting(&lock);
    }
  }
}

void PoolState::WriteAhead(SpokenMessage* message, std::unique_lock<std::mutex>* lock) {
  message->ahead_ = SpokenMessage::AheadState::Writing;
  ++filesAhead;
  lock->unlock();
  std::unique_ptr<FileAhead> file;
  {
    FaultScope faultsStopHere(&message->fileAhead_);
    GuardedCall([&] {
      file = WriteFileAhead(*message->target_, [&](AudioOutput* output) { return message->WriteSynthesized(output); });
      return Status::Ok();
    });
  }
  if (file != nullptr) message->FreeSynthesized();
  NoteSynthesisProgress();
  lock->lock();
  if (file != nullptr) {
    for (SpokenMessage::Piece& piece : message->pieces_) Release(&piece);
    message->soundInFile_ = true;
    message->fileAhead_ = std::move(file);
    message->ahead_ = SpokenMessage::AheadState::Ready;
    ++writtenAhead;
  } else {
    message->ahead_ = SpokenMessage::AheadState::None;
    FileAheadGone();
  }
  pieceDone.notify_all();
}

bool PoolState::PrepareInThisThread(const BackendVoice& voice, bool first, std::unique_lock<std::mutex>* lock) {
  preparing = true;
  lock->unlock();
  // hts_engine does not check its allocations: a load without room would
  // end the process, not fail.
  const bool prepared = RoomToPrepare(voice, first) && GuardedCall([&] { return voice.Prepare(); }).ok();
  lock->lock();
  preparing = false;
  roomAhead.notify_all();
  return prepared;
}

void PoolState::Retire() {
  --liveWorkers;
  workersPrepared.notify_all();
}

void PoolState::Work() {
  size_t prepared = 0;  // voices[0, prepared) are ready in this thread
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    const auto mayPrepare = [&] { return prepared < voices.size() && !(limited && preparing); };
    roomAhead.wait(lock, [&] { return stopping || mayPrepare() || WorkerMayWriteAhead() || !tasks.empty(); });
    if (stopping) return;
    if (mayPrepare()) {
      if (!PrepareInThisThread(*voices[prepared], prepared == 0, &lock)) return Retire();
      ++preparedBy[prepared++];
      workersPrepared.notify_all();
      continue;
    }
    if (WorkerMayWriteAhead()) {
      // The reads need the files in order: writing them comes first.
      WriteFirstWaiting(&lock);
      continue;
    }
    const Task task = tasks.front();
    std::shared_ptr<SpokenMessage> message = task.message.lock();
    SpokenMessage::Piece* piece = message != nullptr ? &message->pieces_[task.piece] : nullptr;
    if (piece == nullptr || piece->state != SpokenMessage::PieceState::Waiting) {
      tasks.pop_front();
      DropUnlocked(&message, &lock);
      continue;
    }
    const int resampledRate = message->ResampledRate(task.piece);
    const size_t estimate = UpperEstimateBytes(piece->words, message->voice_->sampleRate()) +
                            (resampledRate != 0 ? UpperEstimateBytes(piece->words, resampledRate) : 0);
    if (heldBytes + estimate > budgetBytes) {
      // Pieces are taken in order: this one waits for bytes to be given
      // back, unless the writer takes it first, or for its turn to prepare a
      // voice (the writer waits for that, and gives nothing back meanwhile).
      const uint64_t seen = roomChanges;
      DropUnlocked(&message, &lock);
      workerWantsRoom = true;
      roomAhead.wait(lock, [&] { return stopping || roomChanges != seen || mayPrepare() || WorkerMayWriteAhead(); });
      continue;
    }
    tasks.pop_front();
    piece->state = SpokenMessage::PieceState::Running;
    piece->heldBytes = estimate;
    Hold(estimate);
    lock.unlock();
    std::vector<int16_t> samples;
    ResampledStart resampled;
    Status status;
    {
      FaultScope faultsStopHere(piece);
      status = RenderInWorker(*message->voice_, piece->words, resampledRate,
                              task.piece + 1 == message->pieces_.size(), &samples, &resampled);
    }
    NoteSynthesisProgress();
    lock.lock();
    piece->status = std::move(status);
    piece->samples = std::move(samples);
    piece->resampled = std::move(resampled);
    Unhold(estimate);
    piece->heldBytes =
        (piece->samples.capacity() + piece->resampled.samples.capacity() + piece->resampled.tail.capacity()) *
        sizeof(int16_t);
    Hold(piece->heldBytes);
    piece->state = SpokenMessage::PieceState::Done;
    pieceDone.notify_all();
    // The writer speaks the piece again, as one thread would have; this
    // thread stops taking what it may not get.
    const bool outOfMemory = piece->status.code() == ErrorCode::NoMemory;
    if (message->ahead_ == SpokenMessage::AheadState::Planned && message->AllPiecesDone()) {
      Synthesized(message, &lock);
    }
    DropUnlocked(&message, &lock);
    if (outOfMemory) return Retire();
  }
}

SpokenMessage::SpokenMessage(std::shared_ptr<PoolState> pool, const BackendVoice& voice, std::string text,
                             ReadStyle style, int resampleRate, std::shared_ptr<const FileTarget> target)
    : pool_(std::move(pool)),
      voice_(&voice),
      text_(std::move(text)),
      style_(style),
      resampleRate_(resampleRate),
      target_(std::move(target)) {
  std::vector<MessagePiece> pieces;
  reading_ = ReadMessagePieces(voice, text_, style_, &pieces);
  for (MessagePiece& words : pieces) {
    pieces_.emplace_back();
    pieces_.back().words = std::move(words);
  }
}

// Every voice that speaks a piece (xml:lang may bring in others), each once,
// or none where one of them speaks in the engine caller's thread only.
std::vector<const BackendVoice*> SpokenMessage::VoicesAhead() const {
  std::vector<const BackendVoice*> voices = {voice_};
  for (const Piece& piece : pieces_) {
    const BackendVoice* voice = piece.words.voice;
    if (voice == nullptr || std::find(voices.begin(), voices.end(), voice) != voices.end()) continue;
    if (!voice->SpeaksInAnyThread()) return {};
    voices.push_back(voice);
  }
  return voices;
}

SpokenMessage::~SpokenMessage() {
  std::unique_ptr<FileAhead> dropped;  // closed once the lock is given back
  std::lock_guard<std::mutex> lock(pool_->mutex);
  for (Piece& piece : pieces_) {
    if (piece.state == PieceState::Done) pool_->Release(&piece);
  }
  if (fileAhead_ != nullptr) {
    dropped = std::move(fileAhead_);
    pool_->FileAheadGone();
  }
}

bool SpokenMessage::AllPiecesDone() const {
  return std::all_of(pieces_.begin(), pieces_.end(), [](const Piece& piece) { return piece.state == PieceState::Done; });
}

bool SpokenMessage::SynthesizedWhole() const {
  return std::all_of(pieces_.begin(), pieces_.end(),
                     [](const Piece& piece) { return piece.state == PieceState::Done && piece.status.ok(); });
}

// Only the worker writing ahead touches the pieces meanwhile: the read
// waits for it (TakeFileAhead).
Status SpokenMessage::WriteSynthesized(AudioOutput* output) {
  size_t written = 0;
  for (Piece& piece : pieces_) {
    if (piece.samples.empty()) continue;
    written += piece.samples.size();
    ResampledStart resampled = std::move(piece.resampled);
    piece.resampled = ResampledStart();
    Status status = output->WriteResampledAhead(piece.samples.data(), piece.samples.size(), voice_->sampleRate(),
                                                &resampled);
    if (!status.ok()) return status;
  }
  if (written > 0) return Status::Ok();
  std::vector<int16_t> silence = BlankTextSilence(*voice_);
  return output->Write(silence.data(), silence.size(), voice_->sampleRate());
}

void SpokenMessage::FreeSynthesized() {
  for (Piece& piece : pieces_) {
    std::vector<int16_t>().swap(piece.samples);
    piece.resampled = ResampledStart();
  }
}

// Each later piece goes on from where the piece before it left the output's
// resampler, which no worker holds.
int SpokenMessage::ResampledRate(size_t piece) const {
  if (piece != 0 || resampleRate_ == voice_->sampleRate()) return 0;
  return resampleRate_;
}

int ConfiguredThreads() {
  int threads = 1;
  if (ParseThreads(std::getenv("ORVTTS_THREADS"), &threads)) return threads;
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  threads = CPU_COUNT(&cores);
  return threads < 1 ? 1 : threads > kMaxThreads ? kMaxThreads : threads;
}

SynthesisPool& SynthesisPool::Get() {
  static SynthesisPool pool(ConfiguredThreads(), kAheadBudgetBytes);
  return pool;
}

SynthesisPool::SynthesisPool(int threads, size_t budgetBytes)
    : threads_(threads), state_(std::make_shared<PoolState>(budgetBytes)) {}

int SynthesisPool::liveWorkers() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return workersStarted_ ? state_->liveWorkers : threads_;
}

size_t SynthesisPool::peakHeldBytes() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->peakHeldBytes;
}

void SynthesisPool::StopWritingAhead() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->aheadStopped = true;
  state_->toWrite.clear();
}

size_t SynthesisPool::filesWrittenAhead() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->writtenAhead;
}

SynthesisPool::~SynthesisPool() {
  // A faulted worker never returns: the process ends as its fault would have.
  if (const int fault = AnyWorkerFault()) EndWithFault(fault);
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
    state_->tasks.clear();
    state_->toWrite.clear();
  }
  state_->roomAhead.notify_all();
  state_->fileToWrite.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

// Workers take no asynchronous signal: one meant for the caller (an
// interrupted read, a cleanup before the process ends) reaches the caller's
// thread. A fault a worker causes itself stays unblocked: a blocked fault
// would end the process by its default action, and no handler would run.
void SynthesisPool::StartWorkers(const BackendVoice& voice) {
  workersStarted_ = true;
  HoldWorkerFaults();
  sigset_t asynchronous;
  sigfillset(&asynchronous);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&asynchronous, fault);
  // Starts a thread that blocks the asynchronous signals; false where none
  // could be started.
  const auto startThread = [&](auto body) {
    sigset_t callers;
    pthread_sigmask(SIG_BLOCK, &asynchronous, &callers);
    bool started = true;
    try {
      workers_.emplace_back(std::move(body));
    } catch (const std::system_error&) {
      started = false;
    }
    pthread_sigmask(SIG_SETMASK, &callers, nullptr);
    return started;
  };
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->limited = FreeAddressSpace() != SIZE_MAX;
  state_->voices.push_back(&voice);
  state_->preparedBy.push_back(0);
  for (int i = 0; i < threads_; ++i) {
    // Under a limit, each worker is started once the one before has its
    // voice ready, where the room left shows.
    if (state_->limited && !state_->RoomToPrepare(voice, true)) break;
    // Fewer workers than asked: the writer synthesizes what they do not.
    if (!startThread([state = state_] { state->Work(); })) break;
    ++state_->liveWorkers;
    if (state_->limited) {
      state_->workersPrepared.wait(lock, [&] { return state_->preparedBy[0] == state_->liveWorkers; });
      if (state_->liveWorkers <= i) break;  // it retired: the next would too
    }
  }
  state_->workersPrepared.wait(lock, [&] { return state_->preparedBy[0] == state_->liveWorkers; });
  state_->CapBudgetToRoom();
  state_->maxFilesAhead = MaxFilesAhead(state_->liveWorkers, FreeDescriptors());
  // As many file writers as files may be ahead: the disk takes many flushes
  // at once about as fast as one (ext4 commits them together). Fewer where
  // threads run out: the files wait a little longer for one.
  const int writers = state_->limited ? 0 : std::min(state_->maxFilesAhead, kMaxFileWriters);
  while (state_->fileWriters < writers && startThread([state = state_] { state->WriteFiles(); })) {
    ++state_->fileWriters;
  }
}

void SynthesisPool::PrepareWorkers(const BackendVoice& voice, std::unique_lock<std::mutex>* lock) {
  for (const BackendVoice* prepared : state_->voices) {
    if (prepared == &voice) return;
  }
  const size_t index = state_->voices.size();
  state_->voices.push_back(&voice);
  state_->preparedBy.push_back(0);
  state_->WakeWorkersWantingRoom();
  state_->roomAhead.notify_all();
  state_->workersPrepared.wait(*lock, [&] { return state_->preparedBy[index] >= state_->liveWorkers; });
  state_->CapBudgetToRoom();
}

std::shared_ptr<SpokenMessage> SynthesisPool::Start(const BackendVoice& voice, const std::string& text,
                                                    ReadStyle style, int resampleRate,
                                                    std::shared_ptr<const FileTarget> target) {
  auto message = std::make_shared<SpokenMessage>(state_, voice, text, style, resampleRate, std::move(target));
  if (!SpeaksAhead(voice) || message->pieces_.empty()) return message;
  const std::vector<const BackendVoice*> voices = message->VoicesAhead();
  if (voices.empty()) return message;
  if (!workersStarted_) StartWorkers(voice);
  {
    std::unique_lock<std::mutex> lock(state_->mutex);
    for (const BackendVoice* speaking : voices) PrepareWorkers(*speaking, &lock);
    if (state_->liveWorkers == 0) return message;
    for (size_t i = 0; i < message->pieces_.size(); ++i) state_->tasks.push_back({message, i});
    if (message->target_ != nullptr) message->ahead_ = SpokenMessage::AheadState::Planned;
    state_->WakeWorkersWantingRoom();
  }
  // One worker per piece: waking them all for a short message costs more
  // than its synthesis.
  for (size_t i = 0; i < message->pieces_.size(); ++i) state_->roomAhead.notify_one();
  return message;
}

std::unique_ptr<FileAhead> SynthesisPool::TakeFileAhead(SpokenMessage* message) {
  using AheadState = SpokenMessage::AheadState;
  std::unique_lock<std::mutex> lock(state_->mutex);
  std::unique_ptr<FileAhead> taken;
  for (;;) {
    if (message->ahead_ == AheadState::None) break;
    if (message->ahead_ == AheadState::Ready) {
      message->ahead_ = AheadState::None;
      state_->FileAheadGone();
      taken = std::move(message->fileAhead_);
      break;
    }
    if (message->ahead_ == AheadState::Planned) {
      // A piece no worker began is the read's to synthesize; so is a message
      // synthesized whole where no file writer runs. Else a writer comes.
      const auto& pieces = message->pieces_;
      const bool begun = std::none_of(pieces.begin(), pieces.end(), [](const SpokenMessage::Piece& piece) {
        return piece.state == SpokenMessage::PieceState::Waiting;
      });
      if (!begun || state_->aheadStopped || (message->AllPiecesDone() && state_->fileWriters == 0)) {
        message->ahead_ = AheadState::None;
        break;
      }
      if (state_->awaited != message) {
        state_->awaited = message;
        state_->fileToWrite.notify_one();
      }
    }
    // A worker's fault ends the process here, as the read would have met it.
    if (const int fault = FaultThatStruck(&message->fileAhead_)) EndWithFault(fault);
    for (const SpokenMessage::Piece& piece : message->pieces_) {
      if (const int fault = FaultThatStruck(&piece)) EndWithFault(fault);
    }
    state_->pieceDone.wait_for(lock, kFaultLookInterval);
  }
  if (state_->awaited == message) state_->awaited = nullptr;
  return taken;
}

Status SynthesisPool::Write(SpokenMessage* message, AudioOutput* output) {
  // A worker writing the file ahead uses the pieces until it is done.
  TakeFileAhead(message);
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (message->soundInFile_) {
      for (SpokenMessage::Piece& piece : message->pieces_) piece.state = SpokenMessage::PieceState::Waiting;
      message->soundInFile_ = false;
    }
  }
  if (!message->reading_.ok()) return message->reading_;
  const BackendVoice& voice = *message->voice_;
  size_t written = 0;
  for (SpokenMessage::Piece& piece : message->pieces_) {
    std::vector<int16_t> samples;
    ResampledStart resampled;
    Status status;
    std::unique_lock<std::mutex> lock(state_->mutex);
    bool ownTurn = piece.state == SpokenMessage::PieceState::Waiting;
    if (!ownTurn) {
      // A worker's fault never marks its piece done: the writer looks for
      // one while it waits, and ends the process on reaching its piece.
      while (piece.state != SpokenMessage::PieceState::Done) {
        if (const int fault = FaultThatStruck(&piece)) EndWithFault(fault);
        state_->pieceDone.wait_for(lock, kFaultLookInterval);
      }
      status = std::move(piece.status);
      samples = std::move(piece.samples);
      resampled = std::move(piece.resampled);
      state_->Release(&piece);
      ownTurn = status.code() == ErrorCode::NoMemory;
    }
    piece.state = ownTurn ? SpokenMessage::PieceState::Running : SpokenMessage::PieceState::Written;
    lock.unlock();
    if (ownTurn) status = RenderPiece(voice, piece.words, &samples);
    if (!status.ok()) return status;
    NoteSynthesisProgress();
    if (samples.empty()) continue;
    written += samples.size();
    // An output that takes a resampling ended ahead over keeps its input, in
    // case the signal goes on.
    if (resampled.ended) resampled.input = std::move(samples);
    const std::vector<int16_t>& given = resampled.ended ? resampled.input : samples;
    status = output->WriteResampledAhead(given.data(), given.size(), voice.sampleRate(), &resampled);
    if (!status.ok()) return status;
  }
  if (written > 0) return Status::Ok();
  std::vector<int16_t> silence = BlankTextSilence(voice);
  return output->Write(silence.data(), silence.size(), voice.sampleRate());
}

}  // namespace orvtts
