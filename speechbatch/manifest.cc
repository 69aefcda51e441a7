/*
 * Stores what a run wrote as JSON in two forms: a manifest, replaced whole, and a journal holding
 * one entry to a line. Both go through the same conversion between an entry and a JSON object, so
 * a field added there has to be both written and read. Reading a file that does not exist succeeds
 * with nothing in it, which is how a first run starts. Failures come back as false with a message,
 * except that unusable journal lines are skipped.
 */
#include "manifest.h"

#include <fcntl.h>
#include <jansson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Written into each manifest and required to match on reading, so raising it makes existing
// manifests refused.
constexpr int kManifestVersion = 1;

// Drops one reference; the value itself goes once no other holder is left.
struct JsonFree {
  void operator()(json_t* value) const { json_decref(value); }
};
using Json = std::unique_ptr<json_t, JsonFree>;

struct CharsFree {
  void operator()(char* text) const { std::free(text); }
};

// Returns a new reference that the caller must release or hand on. Each s% takes a pointer and a
// size_t length, so the arguments must stay in step with the format string.
json_t* EntryObject(const ManifestEntry& entry) {
  return json_pack("{s:s%, s:s%, s:s%, s:s%, s:i, s:s%, s:s%, s:I, s:f, s:s%}",
                   "file", entry.file.data(), entry.file.size(),
                   "text", entry.text.data(), entry.text.size(),
                   "voice", entry.voice.data(), entry.voice.size(),
                   "language", entry.language.data(), entry.language.size(),
                   "rate", static_cast<int>(entry.rate),
                   "coding", entry.coding.data(), entry.coding.size(),
                   "format", entry.format.data(), entry.format.size(),
                   "bytes", static_cast<json_int_t>(entry.bytes),
                   "seconds", entry.seconds,
                   "sha256", entry.sha256.data(), entry.sha256.size());
}

// The field is borrowed from the object, so it is not released here. An absent key gives null,
// which fails the string test like a wrong type does.
bool StringField(json_t* object, const char* key, std::string* value) {
  json_t* field = json_object_get(object, key);
  if (!json_is_string(field)) return false;
  value->assign(json_string_value(field), json_string_length(field));
  return true;
}

// On false the entry may be partly filled, so callers discard it. An empty file name is refused
// because the name is the manifest's key.
bool EntryFromObject(json_t* object, ManifestEntry* entry) {
  if (!json_is_object(object)) return false;
  json_t* rate = json_object_get(object, "rate");
  json_t* bytes = json_object_get(object, "bytes");
  json_t* seconds = json_object_get(object, "seconds");
  if (!json_is_integer(rate) || !json_is_integer(bytes) || !json_is_number(seconds)) return false;
  entry->rate = static_cast<int32_t>(json_integer_value(rate));
  entry->bytes = json_integer_value(bytes);
  entry->seconds = json_number_value(seconds);
  return StringField(object, "file", &entry->file) && StringField(object, "text", &entry->text) &&
         StringField(object, "voice", &entry->voice) && StringField(object, "language", &entry->language) &&
         StringField(object, "coding", &entry->coding) && StringField(object, "format", &entry->format) &&
         StringField(object, "sha256", &entry->sha256) && !entry->file.empty();
}

// An empty result means failure, since even an empty object dumps as two braces.
std::string Dumped(json_t* value, size_t flags) {
  std::unique_ptr<char, CharsFree> text(json_dumps(value, flags));
  return text != nullptr ? std::string(text.get()) : std::string();
}

// A missing file returns true with missing set and no error; other open failures return false.
bool ReadWhole(const std::string& path, std::string* contents, bool* missing, std::string* error) {
  *missing = false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *missing = errno == ENOENT;
    if (!*missing) *error = path + ": " + std::strerror(errno);
    return *missing;
  }
  char buffer[65536];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents->append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) *error = path + ": cannot be read";
  return !failed;
}

// For example, "out/m.json" gives "out", "/m.json" gives "/" and "m.json" gives ".".
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Leaves out bytes, seconds and sha256, which a request does not have until its file has been
// spoken.
bool SameRequest(const ManifestEntry& a, const ManifestEntry& b) {
  return a.file == b.file && a.text == b.text && a.voice == b.voice && a.language == b.language &&
         a.rate == b.rate && a.coding == b.coding && a.format == b.format;
}

bool ReadManifest(const std::string& path, Manifest* manifest, std::string* error) {
  std::string contents;
  bool missing = false;
  if (!ReadWhole(path, &contents, &missing, error)) return false;
  if (missing) return true;
  json_error_t parseError;
  Json root(json_loadb(contents.data(), contents.size(), JSON_REJECT_DUPLICATES, &parseError));
  if (root == nullptr) {
    *error = path + ":" + std::to_string(parseError.line) + ": not a manifest (" + parseError.text + ")";
    return false;
  }
  json_t* version = json_object_get(root.get(), "speechbatch");
  json_t* files = json_object_get(root.get(), "files");
  if (!json_is_integer(version) || json_integer_value(version) != kManifestVersion || !json_is_array(files)) {
    *error = path + ": not a manifest of this speechbatch (version " + std::to_string(kManifestVersion) + ")";
    return false;
  }
  size_t index;
  json_t* object;
  // Objects are borrowed from the array. If two entries name the same file, the later one wins.
  json_array_foreach(files, index, object) {
    ManifestEntry entry;
    if (!EntryFromObject(object, &entry)) {
      *error = path + ": entry " + std::to_string(index + 1) + " is incomplete";
      return false;
    }
    (*manifest)[entry.file] = entry;
  }
  return true;
}

bool WriteManifest(const std::string& path, const Manifest& manifest, mode_t mode, std::string* error) {
  Json files(json_array());
  // The array takes over the reference that EntryObject returns.
  for (const auto& [file, entry] : manifest) json_array_append_new(files.get(), EntryObject(entry));
  // The capital O adds a reference, so root and files each release their own; a small o would take
  // the one files still holds.
  Json root(json_pack("{s:i, s:O}", "speechbatch", kManifestVersion, "files", files.get()));
  std::string text = Dumped(root.get(), JSON_INDENT(1) | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(9));
  if (text.empty()) {
    *error = path + ": out of memory";
    return false;
  }
  text.push_back('\n');

  // A name of its own beside the manifest, then a rename: a reader sees the
  // old manifest or the new, whole.
  std::string temporary = DirectoryOf(path) + "/.speechbatch-manifest.XXXXXX";
  // mkstemp fills in the X's in place, so temporary then holds the real name for the rename and
  // unlink below.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp creates the file readable by its owner alone, so the wanted mode is set explicitly.
  bool written = fchmod(fd, mode) == 0;
  // A write may take only part: if 65536 of 100000 bytes go out, the next pass starts at offset
  // 65536.
  for (size_t done = 0; written && done < text.size();) {
    const ssize_t count = write(fd, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    written = count > 0;
    if (written) done += static_cast<size_t>(count);
  }
  // The data is flushed before the rename, so that a crash does not leave the final name on
  // unwritten contents.
  written = written && fdatasync(fd) == 0;
  // Saved because close may overwrite errno before the message is made.
  const int savedErrno = errno;
  close(fd);
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = path + ": " + std::strerror(written ? errno : savedErrno);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

// "out/m.json" becomes "out/.m.json.journal", hidden beside its manifest.
std::string JournalPath(const std::string& manifestPath) {
  const size_t slash = manifestPath.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  return manifestPath.substr(0, start) + "." + manifestPath.substr(start) + ".journal";
}

bool ReadJournal(const std::string& path, std::vector<ManifestEntry>* entries, std::string* error) {
  std::string contents;
  bool missing = false;
  if (!ReadWhole(path, &contents, &missing, error)) return false;
  for (size_t start = 0; start < contents.size();) {
    const size_t end = contents.find('\n', start);
    if (end == std::string::npos) break;  // cut short: its file is not claimed
    // A line that does not parse or lacks a field is passed over, and reading goes on with the
    // next. Entries keep the file's order, so a caller applying them in turn lets the latest claim
    // for a file win.
    Json object(json_loadb(contents.data() + start, end - start, 0, nullptr));
    ManifestEntry entry;
    if (object != nullptr && EntryFromObject(object.get(), &entry)) entries->push_back(entry);
    start = end + 1;
  }
  return true;
}

// JSON escapes line breaks inside the text, so the only raw newline is the one added at the end,
// which ReadJournal splits on.
std::string JournalLine(const ManifestEntry& entry) {
  Json object(EntryObject(entry));
  std::string line = Dumped(object.get(), JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(9));
  line.push_back('\n');
  return line;
}
