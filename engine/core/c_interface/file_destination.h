// The file destination as both C interfaces see it: what the caller's name
// probe saw at a name when the destination was set, whether the file then
// replaces what it finds there or refuses to, and the message of a refusal.
//
// The programs take a name only where nothing exists at it, as this engine
// does: a name that held anything when the destination was set is reported as
// existing rather than as taken meanwhile.
#ifndef ORVTTS_CORE_C_INTERFACE_FILE_DESTINATION_H
#define ORVTTS_CORE_C_INTERFACE_FILE_DESTINATION_H

#include <string>

#include "audio/audio_output.h"
#include "status.h"

namespace orvtts {

struct ProbedName {
  bool existed = false;  // anything is there, a dangling symbolic link included

  static ProbedName Of(const std::string& path);
};

// A file replaces what it finds at its name where the caller's form of name
// is documented to replace (replaceDocumented); otherwise it refuses, and
// leaves another run's file alone.
OnExisting OnExistingFor(bool replaceDocumented);

// The outcome of completing the file at path: a refusal of a name that held a
// file when the destination was set says the file exists, since no other run
// took the name meanwhile.
Status CompletedFile(Status finished, const std::string& path, const ProbedName& probed);

}  // namespace orvtts

#endif
