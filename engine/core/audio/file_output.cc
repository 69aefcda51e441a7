// The file destination: samples go through the format's encoder into a
// PublishingFile, which gets the destination's name only when complete.
#include <climits>
#include <span>
#include <utility>

#include "audio/audio_output.h"
#include "audio/buffered_file.h"
#include "audio/file_ahead.h"
#include "audio/file_formats.h"
#include "audio/frame_converter.h"
#include "audio/publishing_file.h"
#include "audio/sample_encoder.h"

namespace orvtts {

namespace {

// Compares every field of AudioFormat; a field added there has to be added here, or a file written
// ahead could be taken for a destination that differs in it.
bool SameFormat(const AudioFormat& a, const AudioFormat& b) {
  return a.sampleRate == b.sampleRate && a.coding == b.coding && a.channels == b.channels;
}

bool SameFileFormat(const FileFormat& a, const FileFormat& b) {
  return a.encoder == b.encoder && a.sfFormat == b.sfFormat;
}

// PATH_MAX counts the terminating null, hence >=, while NAME_MAX does not, hence >. For
// "/tmp/a.wav" the loop measures an empty part, then "tmp" (3) and "a.wav" (5), and stops with
// start at 11, past the end.
Status CheckNameLengths(const std::string& path) {
  bool tooLong = path.size() >= PATH_MAX;
  size_t start = 0;
  while (!tooLong && start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    tooLong = end - start > NAME_MAX;
    start = end + 1;
  }
  if (tooLong) return Status::Fail(ErrorCode::NameTooLong, "file name too long: " + Quoted(path));
  return Status::Ok();
}

// Everything CheckFileDestination promises, the file format, and the
// directory as it was checked (see PublishingDirectory::Use).
Status CheckDestination(const std::string& path, const AudioFormat& format, PublishingDirectory::Use use,
                        FileFormat* fileFormat, PublishingDirectory* directory) {
  if (path.empty()) return Status::Fail(ErrorCode::Argument, "no sound file name given");
  // The steps that only look at the text and the format come first, so the directory is opened
  // only for a path that has passed them. After a failure *fileFormat may already be set.
  Status status = CheckNameLengths(path);
  if (status.ok()) status = ChooseFileFormat(path, format, fileFormat);
  if (status.ok()) status = PublishingDirectory::Open(DirectoryOf(path), use, directory);
  return status;
}

// Takes sound through converter_ and encoder_ into file_. Open must succeed before the first
// write, unless TakeComplete supplies a finished file. Three states end writing: failure_ once
// anything failed, complete_ once the stream is whole, finished_ once the file has its name.
// encoder_ writes into the contents of file_, so it must go first: it is declared after file_, and
// Abandon resets it first.
class FileOutput : public AudioOutput {
 public:
  FileOutput(std::string path, std::unique_ptr<PublishingFile> file, const AudioFormat& format)
      : path_(std::move(path)), file_(std::move(file)), converter_(format.sampleRate, format.channels) {}
  // Also runs after a successful Finish, with the published file still held, and after
  // ReleaseFile, when file_ is null.
  ~FileOutput() override { Abandon(); }

  Status Open(const AudioFormat& format, const FileFormat& fileFormat);
  Status Write(const int16_t* samples, size_t count, int sourceRate) override;
  Status WriteResampledAhead(const int16_t* samples, size_t count, int sourceRate, ResampledStart* start) override;
  Status Finish() override;

  // Encodes what is still held and completes the stream; nothing more can
  // be written.
  Status Complete();
  // Takes over file, complete already, in an output opened without one:
  // Finish only publishes it.
  void TakeComplete(std::unique_ptr<PublishingFile> file);
  // The file once complete, and the output without it.
  std::unique_ptr<PublishingFile> ReleaseFile() { return std::move(file_); }

 private:
  Status WriteFrames(std::span<const int16_t> frames);
  // Records the first failure and gives the file up.
  Status Failed(Status failure);
  // The failure for what the file reported or, where it reported nothing,
  // for the encoder's reason.
  Status FileFailure(const std::string& encoderReason);
  void Abandon();

  std::string path_;
  std::unique_ptr<PublishingFile> file_;
  std::unique_ptr<SampleEncoder> encoder_;
  FrameConverter converter_;
  Status failure_;
  bool complete_ = false;
  bool finished_ = false;
};

Status FileOutput::Open(const AudioFormat& format, const FileFormat& fileFormat) {
  std::string reason;
  // The encoder is given the file's own buffer, so a system error met while opening it shows in
  // contents().error() and takes precedence over the reason.
  if (!OpenSampleEncoder(fileFormat, format, &file_->contents(), &encoder_, &reason)) {
    return Failed(FileFailure(reason));
  }
  return Status::Ok();
}

Status FileOutput::FileFailure(const std::string& encoderReason) {
  // A failed system call usually makes the encoder fail as well; the errno says more, telling a
  // full disk from other causes, so it is preferred.
  if (file_->contents().error() != 0) return FileWriteFailure(path_, file_->contents().error());
  return Status::Fail(ErrorCode::Write, "cannot write " + Quoted(path_) + ": " + encoderReason);
}

Status FileOutput::Failed(Status failure) {
  // Later failures are often consequences of the first, so the first is kept, and it is returned
  // whatever was passed in.
  if (failure_.ok()) failure_ = std::move(failure);
  Abandon();
  return failure_;
}

void FileOutput::Abandon() {
  // The encoder is dropped before the file it writes into is given up.
  encoder_.reset();
  if (file_ != nullptr) file_->Abandon();
}

Status FileOutput::WriteFrames(std::span<const int16_t> frames) {
  // The message is built before Failed runs, since Failed destroys the encoder that holds the
  // reason.
  if (!encoder_->Write(frames)) return Failed(FileFailure(encoder_->reason()));
  return Status::Ok();
}

Status FileOutput::Write(const int16_t* samples, size_t count, int sourceRate) {
  // A null start means that nothing was resampled ahead, so both ways of writing share one path
  // and its checks.
  return WriteResampledAhead(samples, count, sourceRate, nullptr);
}

Status FileOutput::WriteResampledAhead(const int16_t* samples, size_t count, int sourceRate,
                                       ResampledStart* start) {
  if (!failure_.ok()) return failure_;
  // Needed for memory as well as for order: Complete destroys the encoder, and a file taken
  // complete never had one, so WriteFrames would go through a null pointer.
  if (finished_ || complete_) {
    return Status::Fail(ErrorCode::Argument, Quoted(path_) + " is complete and takes no more sound");
  }
  std::span<const int16_t> frames;
  Status converted = converter_.Convert(samples, count, sourceRate, start, &frames);
  if (!converted.ok()) return Failed(converted);
  return WriteFrames(frames);
}

Status FileOutput::Complete() {
  // A second call does nothing: once complete, failure_ is still Ok and is returned as the result.
  if (!failure_.ok() || complete_) return failure_;
  std::span<const int16_t> frames;
  // The converter may still hold the tail of the sound; it has to be encoded before the encoder
  // finishes, or the end would be missing.
  Status drained = converter_.Drain(&frames);
  if (!drained.ok()) return Failed(drained);
  Status written = WriteFrames(frames);
  if (!written.ok()) return written;
  // Finishing may go back to fill in a header that depends on the total, so it follows the last
  // frames. A Mu-law WAV of 8000 coded bytes gets a RIFF size of 58 - 8 + 8000 = 8050.
  if (!encoder_->Finish()) return Failed(FileFailure(encoder_->reason()));
  encoder_.reset();
  complete_ = true;
  return Status::Ok();
}

// With complete_ set, writes are refused and Complete returns at once, so neither the converter
// nor the missing encoder is used.
void FileOutput::TakeComplete(std::unique_ptr<PublishingFile> file) {
  file_ = std::move(file);
  complete_ = true;
}

Status FileOutput::Finish() {
  // Calling it again after success returns Ok without publishing a second time.
  if (!failure_.ok() || finished_) return failure_;
  Status completed = Complete();
  if (!completed.ok()) return completed;
  // The destination's name is given only here, after the stream is complete; any failure before
  // this leaves nothing under that name.
  Status published = file_->Publish();
  if (!published.ok()) return Failed(published);
  finished_ = true;
  return Status::Ok();
}

}  // namespace

Status CheckFileDestination(const std::string& path, const AudioFormat& format) {
  FileFormat fileFormat;
  PublishingDirectory directory;
  // The format and the directory found are dropped; only the verdict counts.
  return CheckDestination(path, format, PublishingDirectory::Use::Checked, &fileFormat, &directory);
}

Status OpenFileOutput(const std::string& path, const AudioFormat& format, OnExisting onExisting,
                      std::unique_ptr<AudioOutput>* output) {
  bool complete = false;
  return OpenFileOutput(path, format, onExisting, nullptr, output, &complete);
}

bool FileTarget::For(const std::string& path, const AudioFormat& to) const {
  FileFormat chosen;
  // Compares the directory as text, before the costlier look-up of the extension. The answer is a
  // forecast: OpenFileOutput compares the directories themselves before it uses a file written
  // ahead.
  return DirectoryOf(path) == directoryPath && SameFormat(format, to) && ChooseFileFormat(path, to, &chosen).ok() &&
         SameFileFormat(chosen, fileFormat);
}

bool TargetOf(const std::string& path, const AudioFormat& format, FileTarget* target) {
  // Writes straight into *target, so after false it may be partly filled and must not be used.
  if (!CheckDestination(path, format, PublishingDirectory::Use::Creating, &target->fileFormat, &target->directory)
           .ok()) {
    return false;
  }
  target->directoryPath = DirectoryOf(path);
  target->format = format;
  return true;
}

std::unique_ptr<FileAhead> WriteFileAhead(const FileTarget& target,
                                          const std::function<Status(AudioOutput*)>& write) {
  std::unique_ptr<PublishingFile> file;
  if (!PublishingFile::CreateUnnamed(target.directory, &file)) return nullptr;
  // The path is empty because no name is known yet; it would only appear in failure messages,
  // which are dropped here.
  FileOutput output(std::string(), std::move(file), target.format);
  if (!output.Open(target.format, target.fileFormat).ok() || !write(&output).ok() || !output.Complete().ok()) {
    return nullptr;
  }
  // Taken out of the output before that is destroyed, as its destructor abandons the file it still
  // holds.
  std::unique_ptr<PublishingFile> written = output.ReleaseFile();
  // Done ahead so that the read need not wait for the disk; a file that could not be flushed is
  // dropped rather than handed on.
  if (!written->FlushToDisk()) return nullptr;
  auto ahead = std::make_unique<FileAhead>();
  ahead->target = target;
  ahead->file = std::move(written);
  return ahead;
}

Status OpenFileOutput(const std::string& path, const AudioFormat& format, OnExisting onExisting,
                      std::unique_ptr<FileAhead> ahead, std::unique_ptr<AudioOutput>* output, bool* complete) {
  *complete = false;
  FileFormat fileFormat;
  PublishingDirectory directory;
  // Checked afresh even when a file was written ahead, since the directory may have changed since
  // then. On any failure *output is untouched, *complete stays false and ahead, owned by this
  // call, is destroyed with it.
  Status status = CheckDestination(path, format, PublishingDirectory::Use::Creating, &fileFormat, &directory);
  if (status.ok() && onExisting == OnExisting::Replace) status = CheckReplaceable(directory, path);
  if (!status.ok()) return status;
  // All three must match. A file made for 8000 Hz Mu-law is not used for an 8000 Hz A-law
  // destination, even in the same directory.
  if (ahead != nullptr && ahead->file->directory().SameAs(directory) && SameFormat(ahead->target.format, format) &&
      SameFileFormat(ahead->target.fileFormat, fileFormat)) {
    // The file learns its destination and the rule for an existing one now, but gets the name only
    // when Finish publishes it.
    ahead->file->Name(path, onExisting);
    // Opened without a file and without calling Open: no encoder is wanted for a stream that is
    // already whole.
    auto opened = std::make_unique<FileOutput>(path, nullptr, format);
    opened->TakeComplete(std::move(ahead->file));
    *output = std::move(opened);
    *complete = true;
    return Status::Ok();
  }
  ahead.reset();  // written for another directory or format: nothing of it remains
  std::unique_ptr<PublishingFile> file;
  // The checked directory is moved into the new file, so that it is created in the one that was
  // checked; directory must not be used after this.
  status = PublishingFile::Create(std::move(directory), path, onExisting, &file);
  if (!status.ok()) return status;
  auto opened = std::make_unique<FileOutput>(path, std::move(file), format);
  status = opened->Open(format, fileFormat);
  // Leaving here destroys the new output, which abandons the file just created.
  if (!status.ok()) return status;
  *output = std::move(opened);
  return Status::Ok();
}

}  // namespace orvtts
