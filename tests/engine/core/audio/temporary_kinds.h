// The two kinds of temporary file a destination is written into, for tests
// that run each case on both: the unnamed file, and the hidden named
// fallback of a file system without unnamed files.
#ifndef ORVTTS_TESTS_AUDIO_TEMPORARY_KINDS_H
#define ORVTTS_TESTS_AUDIO_TEMPORARY_KINDS_H

#include "audio/publishing_file.h"

namespace orvtts {

// When on, makes the files created in its life take the hidden named file.
struct NamedTemporaryFiles {
  explicit NamedTemporaryFiles(bool on) { RefuseUnnamedFilesForTesting(on); }
  ~NamedTemporaryFiles() { RefuseUnnamedFilesForTesting(false); }
};

struct TemporaryKind {
  const char* label;
  bool named;
};
inline constexpr TemporaryKind kTemporaryKinds[] = {{"unnamed", false}, {"named", true}};

}  // namespace orvtts

#endif
