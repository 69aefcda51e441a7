// The manifest: what this program wrote into an output directory, file by
// file (the text and settings that made each file, and its bytes' SHA-256),
// so that a later run speaks only what changed and never replaces a file it
// did not write. It is a JSON file, replaced atomically; a journal beside it
// takes each file as it is written, so that an interrupted run loses no
// record: what the manifest lists is on disk with those bytes at every
// moment, and what the journal claims is believed only where the file's
// bytes bear it out.
#ifndef SPEECHBATCH_MANIFEST_H
#define SPEECHBATCH_MANIFEST_H

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What made one file and what it holds.
struct ManifestEntry {
  std::string file;  // below the output directory, with its extension
  std::string text;
  std::string voice;
  std::string language;  // empty: the voice's mother tongue
  int32_t rate = 0;
  std::string coding;  // "linear", "alaw", "mulaw"
  std::string format;  // the extension
  int64_t bytes = 0;
  double seconds = 0;  // the sound's length
  std::string sha256;  // lower-case hex
};

// Whether two entries were made from the same text and settings.
bool SameRequest(const ManifestEntry& a, const ManifestEntry& b);

// Entries by file.
using Manifest = std::map<std::string, ManifestEntry>;

// Reads the manifest at path into *manifest; a missing file is an empty
// manifest. False with *error where it cannot be read or is not one.
bool ReadManifest(const std::string& path, Manifest* manifest, std::string* error);

// Replaces the manifest at path with manifest, atomically and durably; the
// new file has mode.
bool WriteManifest(const std::string& path, const Manifest& manifest, mode_t mode, std::string* error);

// The journal of the manifest at path: ".<name>.journal" beside it.
std::string JournalPath(const std::string& manifestPath);

// The journal's entries, in the order written; a last line cut short by an
// interruption is left out.
bool ReadJournal(const std::string& path, std::vector<ManifestEntry>* entries, std::string* error);

// One entry as a journal line (JSON, ending with a newline).
std::string JournalLine(const ManifestEntry& entry);

#endif
