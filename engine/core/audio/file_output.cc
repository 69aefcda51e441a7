// The file destination: samples go through libsndfile into a PublishingFile,
// which gets the destination's name only when complete.
#include <sndfile.h>

#include <climits>
#include <cstring>
#include <span>
#include <utility>

#include "audio/audio_output.h"
#include "audio/buffered_file.h"
#include "audio/file_formats.h"
#include "audio/frame_converter.h"
#include "audio/publishing_file.h"

namespace orvtts {

namespace {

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

// Everything CheckFileDestination promises, the libsndfile format, and the
// directory as it was checked (see PublishingDirectory::Use).
Status CheckDestination(const std::string& path, const AudioFormat& format, PublishingDirectory::Use use,
                        int* sfFormat, PublishingDirectory* directory) {
  if (path.empty()) return Status::Fail(ErrorCode::Argument, "no sound file name given");
  Status status = CheckNameLengths(path);
  if (status.ok()) status = ChooseFileFormat(path, format, sfFormat);
  if (status.ok()) status = PublishingDirectory::Open(DirectoryOf(path), use, directory);
  return status;
}

// libsndfile's virtual I/O over a BufferedFile.
sf_count_t FileLength(void* file) { return static_cast<BufferedFile*>(file)->Length(); }
sf_count_t FileSeek(sf_count_t offset, int whence, void* file) {
  return static_cast<BufferedFile*>(file)->Seek(offset, whence);
}
sf_count_t FileRead(void* data, sf_count_t size, void* file) {
  return static_cast<sf_count_t>(static_cast<BufferedFile*>(file)->Read(data, static_cast<size_t>(size)));
}
sf_count_t FileWrite(const void* data, sf_count_t size, void* file) {
  return static_cast<sf_count_t>(static_cast<BufferedFile*>(file)->Write(data, static_cast<size_t>(size)));
}
sf_count_t FileTell(void* file) { return static_cast<BufferedFile*>(file)->Tell(); }

SF_VIRTUAL_IO kFileIo = {FileLength, FileSeek, FileRead, FileWrite, FileTell};

class FileOutput : public AudioOutput {
 public:
  FileOutput(std::string path, std::unique_ptr<PublishingFile> file, const AudioFormat& format)
      : path_(std::move(path)), file_(std::move(file)), converter_(format.sampleRate, format.channels) {}
  ~FileOutput() override { Abandon(); }

  Status Open(const AudioFormat& format, int sfFormat);
  Status Write(const int16_t* samples, size_t count, int sourceRate) override;
  Status WriteResampledAhead(const int16_t* samples, size_t count, int sourceRate, ResampledStart* start) override;
  Status Finish() override;

 private:
  Status WriteFrames(std::span<const int16_t> frames);
  // Records the first failure and gives the file up.
  Status Failed(Status failure);
  // The failure for what the file reported or, where it reported nothing,
  // for libsndfile's reason.
  Status FileFailure(const char* soundFileReason);
  void Abandon();

  std::string path_;
  std::unique_ptr<PublishingFile> file_;
  SNDFILE* sound_ = nullptr;
  FrameConverter converter_;
  Status failure_;
  bool wroteFrames_ = false;
  bool finished_ = false;
};

Status FileOutput::Open(const AudioFormat& format, int sfFormat) {
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  info.samplerate = format.sampleRate;
  info.channels = format.channels;
  info.format = sfFormat;
  sound_ = sf_open_virtual(&kFileIo, SFM_WRITE, &info, &file_->contents());
  if (sound_ == nullptr) return Failed(FileFailure(sf_strerror(sound_)));
  return Status::Ok();
}

Status FileOutput::FileFailure(const char* soundFileReason) {
  if (file_->contents().error() != 0) return FileWriteFailure(path_, file_->contents().error());
  return Status::Fail(ErrorCode::Write, "cannot write " + Quoted(path_) + ": " + soundFileReason);
}

Status FileOutput::Failed(Status failure) {
  if (failure_.ok()) failure_ = std::move(failure);
  Abandon();
  return failure_;
}

void FileOutput::Abandon() {
  if (sound_ != nullptr) sf_close(sound_);
  sound_ = nullptr;
  file_->Abandon();
}

Status FileOutput::WriteFrames(std::span<const int16_t> frames) {
  sf_count_t count = static_cast<sf_count_t>(frames.size() / converter_.channels());
  if (count == 0) return Status::Ok();
  if (sf_writef_short(sound_, frames.data(), count) != count) return Failed(FileFailure(sf_strerror(sound_)));
  wroteFrames_ = true;
  return Status::Ok();
}

Status FileOutput::Write(const int16_t* samples, size_t count, int sourceRate) {
  return WriteResampledAhead(samples, count, sourceRate, nullptr);
}

Status FileOutput::WriteResampledAhead(const int16_t* samples, size_t count, int sourceRate,
                                       ResampledStart* start) {
  if (!failure_.ok()) return failure_;
  if (finished_) {
    return Status::Fail(ErrorCode::Argument, Quoted(path_) + " is complete and takes no more sound");
  }
  std::span<const int16_t> frames;
  Status converted = converter_.Convert(samples, count, sourceRate, start, &frames);
  if (!converted.ok()) return Failed(converted);
  return WriteFrames(frames);
}

Status FileOutput::Finish() {
  if (!failure_.ok() || finished_) return failure_;
  std::span<const int16_t> frames;
  Status drained = converter_.Drain(&frames);
  if (!drained.ok()) return Failed(drained);
  Status written = WriteFrames(frames);
  if (!written.ok()) return written;
  // libsndfile starts a FLAC stream at its first frames; without any it
  // would leave an empty file that no reader accepts. A failure to write
  // the header shows when closing.
  if (!wroteFrames_) sf_command(sound_, SFC_UPDATE_HEADER_NOW, nullptr, 0);
  // Closing writes the header and whatever libsndfile still holds.
  int closed = sf_close(sound_);
  sound_ = nullptr;
  if (closed != 0) return Failed(FileFailure(sf_error_number(closed)));
  Status published = file_->Publish();
  if (!published.ok()) return Failed(published);
  finished_ = true;
  return Status::Ok();
}

}  // namespace

Status CheckFileDestination(const std::string& path, const AudioFormat& format) {
  int sfFormat = 0;
  PublishingDirectory directory;
  return CheckDestination(path, format, PublishingDirectory::Use::Checked, &sfFormat, &directory);
}

Status OpenFileOutput(const std::string& path, const AudioFormat& format, OnExisting onExisting,
                      std::unique_ptr<AudioOutput>* output) {
  int sfFormat = 0;
  PublishingDirectory directory;
  Status status = CheckDestination(path, format, PublishingDirectory::Use::Creating, &sfFormat, &directory);
  if (status.ok() && onExisting == OnExisting::Replace) status = CheckReplaceable(directory, path);
  if (!status.ok()) return status;
  std::unique_ptr<PublishingFile> file;
  status = PublishingFile::Create(std::move(directory), path, onExisting, &file);
  if (!status.ok()) return status;
  auto opened = std::make_unique<FileOutput>(path, std::move(file), format);
  status = opened->Open(format, sfFormat);
  if (!status.ok()) return status;
  *output = std::move(opened);
  return Status::Ok();
}

}  // namespace orvtts
