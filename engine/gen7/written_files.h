// WrittenFiles: the files a session wrote under plain names, each known by
// a 64-bit digest of its device, inode and change time rather than by its
// name, so that a long batch holds 8 bytes a file whatever the names' lengths
// (two files of one digest: a chance of one in 2^64 per file written).
//
// The question it answers is whether the file now at a name is one that this
// session wrote there: another run's file at the name has another inode, and
// a file of another run that took over an inode freed since (a file of ours
// deleted or replaced) has a later change time.
#ifndef ORVTTS_GEN7_WRITTEN_FILES_H
#define ORVTTS_GEN7_WRITTEN_FILES_H

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <string>

namespace orvtts {

class WrittenFiles {
 public:
  // Records the file now at path, just written; nothing if it is gone.
  void Add(const std::string& path);
  // Whether what is now at path is a file that Add recorded.
  bool Holds(const std::string& path) const;
  void Clear();

 private:
  static bool IdentityOf(const std::string& path, uint64_t* identity);

  // Sorted up to sorted_, then in the order added: a lookup searches the
  // sorted part and scans the short rest; every so many additions the whole
  // is sorted again, in place. A deque grows by blocks, never by copying the
  // whole into twice the room.
  std::deque<uint64_t> identities_;
  size_t sorted_ = 0;
};

}  // namespace orvtts

#endif
