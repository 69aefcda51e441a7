#include "written_files.h"

#include <sys/stat.h>

#include <algorithm>

namespace orvtts {
namespace {

// How many identities may wait unsorted: a lookup scans them (only where a
// name holds a file), and each sort costs the whole list.
constexpr size_t kUnsortedAtMost = 4096;

}  // namespace

bool WrittenFiles::IdentityOf(const std::string& path, Identity* identity) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) return false;
  *identity = Identity{status.st_dev, status.st_ino,
                       int64_t(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec};
  return true;
}

void WrittenFiles::Add(const std::string& path) {
  Identity identity;
  if (!IdentityOf(path, &identity)) return;
  identities_.push_back(identity);
  if (identities_.size() - sorted_ > kUnsortedAtMost) {
    std::sort(identities_.begin(), identities_.end());
    sorted_ = identities_.size();
  }
}

bool WrittenFiles::Holds(const std::string& path) const {
  Identity identity;
  if (!IdentityOf(path, &identity)) return false;
  const auto sortedEnd = identities_.begin() + static_cast<std::ptrdiff_t>(sorted_);
  return std::binary_search(identities_.begin(), sortedEnd, identity) ||
         std::find(sortedEnd, identities_.end(), identity) != identities_.end();
}

void WrittenFiles::Clear() {
  identities_ = {};
  sorted_ = 0;
}

}  // namespace orvtts
