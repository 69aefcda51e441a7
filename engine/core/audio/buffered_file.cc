/*
 * Gathers writes in memory as one contiguous window of the file, pending_ starting at
 * windowStart_, and sends them out with pwrite at explicit offsets. Write extends or patches the
 * window, Flush empties it and moves its start past the bytes written, and Read flushes first so
 * that it sees them. Seek only moves position_, leaving the next Write to decide whether the
 * window still serves. The first failure stays in error_ and stops later reads, writes and seeks.
 */
#include "audio/buffered_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orvtts {

namespace {

// Large enough that writing costs a system call per 64 KiB, not per sample block.
constexpr size_t kBufferSize = 64 * 1024;

}  // namespace

BufferedFile::BufferedFile(int fd) : fd_(fd) { pending_.reserve(kBufferSize); }

void BufferedFile::ReleaseBuffer() {
  // Swapped with a fresh vector because clear() would keep the capacity that the constructor
  // reserved.
  if (pending_.empty()) std::vector<unsigned char>().swap(pending_);
}

BufferedFile::~BufferedFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool BufferedFile::Fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  return false;
}

bool BufferedFile::WriteThrough(const unsigned char* data, size_t size, off_t offset) {
  // pwrite may take only part of the data, so the loop goes on with the rest; a call interrupted
  // by a signal is simply repeated.
  while (size > 0) {
    ssize_t written = ::pwrite(fd_, data, size, offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    // No progress and no errno: counted as a full disk, since going round again might never end.
    if (written == 0) return Fail(ENOSPC);
    data += written;
    size -= static_cast<size_t>(written);
    offset += written;
  }
  return true;
}

bool BufferedFile::Flush() {
  if (error_ != 0) return false;
  if (!WriteThrough(pending_.data(), pending_.size(), windowStart_)) return false;
  windowStart_ += static_cast<off_t>(pending_.size());
  pending_.clear();
  return true;
}

size_t BufferedFile::Write(const void* data, size_t size) {
  if (error_ != 0) return 0;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  const off_t windowEnd = windowStart_ + static_cast<off_t>(pending_.size());
  const bool inWindow = position_ >= windowStart_ && position_ <= windowEnd &&
                        static_cast<size_t>(position_ - windowStart_) + size <= kBufferSize;
  // Whatever the window holds goes out first whenever these bytes do not fit
  // in it, so that they land after it.
  if (size >= kBufferSize) {
    if (!Flush() || !WriteThrough(bytes, size, position_)) return 0;
    windowStart_ = position_ + static_cast<off_t>(size);
  } else {
    if (!inWindow) {
      if (!Flush()) return 0;
      windowStart_ = position_;
    }
    // With 10000 bytes pending from offset 0, a seek to 0 and a 58-byte write give offset 0 here:
    // the window is patched in place and stays 10000 bytes long.
    size_t offset = static_cast<size_t>(position_ - windowStart_);
    if (offset + size > pending_.size()) pending_.resize(offset + size);
    std::memcpy(pending_.data() + offset, bytes, size);
  }
  position_ += static_cast<off_t>(size);
  length_ = std::max(length_, position_);
  return size;
}

size_t BufferedFile::Read(void* data, size_t size) {
  if (!Flush()) return 0;
  for (;;) {
    ssize_t got = ::pread(fd_, data, size, position_);
    if (got >= 0) {
      position_ += got;
      return static_cast<size_t>(got);
    }
    if (errno != EINTR) {
      Fail(errno);
      return 0;
    }
  }
}

off_t BufferedFile::Seek(off_t offset, int whence) {
  if (error_ != 0) return -1;
  off_t base = 0;
  if (whence == SEEK_CUR) base = position_;
  else if (whence == SEEK_END) base = length_;
  else if (whence != SEEK_SET) return -1;
  if (base + offset < 0) return -1;
  position_ = base + offset;
  return position_;
}

bool BufferedFile::Close() {
  if (fd_ < 0) return error_ == 0;
  bool flushed = Flush();
  int fd = fd_;
  // Cleared before the close, so that neither the destructor nor a second Close closes the same
  // number again.
  fd_ = -1;
  // Some file systems report a failed write only when the file is closed.
  if (::close(fd) != 0 && errno != EINTR) Fail(errno);
  return flushed && error_ == 0;
}

}  // namespace orvtts
