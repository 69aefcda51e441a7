// WrittenFiles: the files a session wrote under plain names, each known by
// its device, inode and change time rather than by its name, so that a long
// batch holds 24 bytes a file whatever the names' lengths.
//
// The question it answers is whether the file now at a name is one that this
// session wrote there: another run's file at the name has another inode, and
// a file of another run that took over an inode freed since (a file of ours
// deleted or replaced) has a later change time.
#ifndef ORVTTS_GEN7_WRITTEN_FILES_H
#define ORVTTS_GEN7_WRITTEN_FILES_H

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvtts {

class WrittenFiles {
 public:
  // Records the file now at path, just written; nothing if it is gone.
  void Add(const std::string& path);
  // Whether what is now at path is a file that Add recorded.
  bool Holds(const std::string& path) const;
  void Clear();

 private:
  struct Identity {
    dev_t device;
    ino_t inode;
    int64_t changed;  // st_ctim in nanoseconds
    auto operator<=>(const Identity&) const = default;
  };
  static bool IdentityOf(const std::string& path, Identity* identity);

  // Sorted up to sorted_, then in the order added: a lookup searches the
  // sorted part and scans the short rest; every so many additions the whole
  // is sorted again, in place.
  std::vector<Identity> identities_;
  size_t sorted_ = 0;
};

}  // namespace orvtts

#endif
