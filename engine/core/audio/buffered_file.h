// BufferedFile: a file descriptor written through a sizable buffer, with the
// seek, tell and read that libsndfile's virtual I/O needs. The buffer holds a
// window of the file: a seek within it, such as libsndfile's rewriting of a
// header, costs no system call, so a short sound file is written by a single
// one. It remembers the first system error, so the caller can tell a full
// disk from other failures.
#ifndef ORVTTS_CORE_AUDIO_BUFFERED_FILE_H
#define ORVTTS_CORE_AUDIO_BUFFERED_FILE_H

#include <sys/types.h>

#include <cstddef>
#include <vector>

namespace orvtts {

class BufferedFile {
 public:
  // Takes over fd, an empty file open for reading and writing.
  explicit BufferedFile(int fd);
  ~BufferedFile();  // closes without reporting
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  // Each fails (false, 0 bytes, -1) once a system call has failed.
  size_t Write(const void* data, size_t size);
  size_t Read(void* data, size_t size);
  // whence as lseek's; returns the new position or -1.
  off_t Seek(off_t offset, int whence);
  off_t Tell() const { return position_; }
  off_t Length() const { return length_; }
  bool Flush();
  // Gives the buffer's memory back where nothing is pending: for a file
  // written no more, in the thread that wrote it (whose heap it came from).
  void ReleaseBuffer();
  // Flushes and closes the descriptor, reporting a failure of either. Once
  // closed, it only repeats the verdict.
  bool Close();

  // errno of the first failure, 0 while there was none.
  int error() const { return error_; }
  // The descriptor, -1 once closed.
  int fd() const { return fd_; }

 private:
  bool Fail(int error);
  // Writes size bytes at offset.
  bool WriteThrough(const unsigned char* data, size_t size, off_t offset);

  int fd_;
  off_t position_ = 0;     // where the next read or write goes
  off_t windowStart_ = 0;  // where pending_ goes in the file
  off_t length_ = 0;       // the file's length once pending_ is written
  std::vector<unsigned char> pending_;
  int error_ = 0;
};

}  // namespace orvtts

#endif
