// HandleTable: the records behind one kind of opaque handle of a C interface
// (an instance, a reader). A handle is looked up by its value and never
// dereferenced, so an unknown or released one is refused rather than followed.
#ifndef ORVTTS_CORE_C_INTERFACE_HANDLE_TABLE_H
#define ORVTTS_CORE_C_INTERFACE_HANDLE_TABLE_H

#include <memory>
#include <vector>

#include "status.h"

namespace orvtts {

template <typename Record>
class HandleTable {
 public:
  // A new record; its address is the handle.
  Record* Add() {
    records_.push_back(std::make_unique<Record>());
    return records_.back().get();
  }

  // The record whose handle this is, or null.
  Record* Find(const void* handle) const {
    for (const auto& record : records_) {
      if (record.get() == handle) return record.get();
    }
    return nullptr;
  }

  // Releases every record: their handles become unknown.
  void Clear() { records_.clear(); }

 private:
  std::vector<std::unique_ptr<Record>> records_;
};

// The failure for a handle that no table holds; kind names what it stood for
// ("instance", "reader").
inline Status UnknownHandle(const char* kind) {
  return Status::Fail(ErrorCode::Handle, std::string("unknown or released ") + kind + " handle");
}

}  // namespace orvtts

#endif
