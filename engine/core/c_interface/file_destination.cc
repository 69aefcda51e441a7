/*
 * Notes whether a name was occupied when probed, and later uses that to reword a refusal met on
 * completion.
 */
#include "c_interface/file_destination.h"

#include <sys/stat.h>

namespace orvtts {

ProbedName ProbedName::Of(const std::string& path) {
  ProbedName probed;
  struct stat info;
  // lstat does not follow links, so a dangling one counts; any lstat failure reads as absent.
  probed.existed = ::lstat(path.c_str(), &info) == 0;
  return probed;
}

OnExisting OnExistingFor(bool replaceDocumented) {
  return replaceDocumented ? OnExisting::Replace : OnExisting::Refuse;
}

Status CompletedFile(Status finished, const std::string& path, const ProbedName& probed) {
  if (finished.code() == ErrorCode::NameTaken && probed.existed) {
    return Status::Fail(ErrorCode::NameTaken, "sound file " + Quoted(path) + " exists, not overwritten");
  }
  return finished;
}

}  // namespace orvtts
