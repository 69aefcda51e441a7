#include "written_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>

namespace orvtts {
namespace {

// How many identities may wait unsorted: a lookup scans them (only where a
// name holds a file), and each sort costs the whole list.
constexpr size_t kUnsortedAtMost = 4096;

// splitmix64's finaliser: every bit of the input moves about half the output.
uint64_t Mixed(uint64_t value) {
  value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
  value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
  return value ^ (value >> 31);
}

}  // namespace

bool WrittenFiles::IdentityOf(const std::string& path, uint64_t* identity) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) return false;
  const uint64_t changed = uint64_t(status.st_ctim.tv_sec) * 1000000000 + uint64_t(status.st_ctim.tv_nsec);
  *identity = Mixed(Mixed(Mixed(status.st_dev) ^ status.st_ino) ^ changed);
  return true;
}

void WrittenFiles::Add(const std::string& path) {
  uint64_t identity;
  if (!IdentityOf(path, &identity)) return;
  identities_.push_back(identity);
  if (identities_.size() - sorted_ > kUnsortedAtMost) {
    std::sort(identities_.begin(), identities_.end());
    sorted_ = identities_.size();
  }
}

bool WrittenFiles::Holds(const std::string& path) const {
  uint64_t identity;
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
