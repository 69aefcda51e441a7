/*
 * Tests whether a row's name can serve as a path below the output directory, and derives a name
 * from a message. The test works on the text alone, without looking at the disk or changing the
 * name; it returns the first fault as a message, or an empty string when it finds none.
 */
#include "row_name.h"

#include <climits>
#include <cstddef>
#include <string>

#include "output_name.h"

namespace {

// Longest name of one directory entry (NAME_MAX on Linux's file systems).
constexpr size_t kEntryNameMax = 255;

// U+0085, for example, is the bytes C2 85; the match is made at the C2, so that is the position
// reported.
bool IsControlAt(const std::string& name, size_t i) {
  const auto c = static_cast<unsigned char>(name[i]);
  if (c < 0x20 || c == 0x7F) return true;
  // C1 controls, U+0080 to U+009F, as UTF-8.
  return c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(name[i + 1]) <= 0x9F;
}

}  // namespace

std::string RowNameFault(const std::string& name, const std::string& extension) {
  if (name.empty()) return "the name is empty";
  if (name[0] == '/') return "the name \"" + name + "\" is absolute: names lie below the output directory";
  // Runs before the component checks because their messages quote the name; this one gives only
  // the position.
  for (size_t i = 0; i < name.size(); ++i) {
    if (IsControlAt(name, i)) return "the name holds a control character (byte " + std::to_string(i + 1) + ")";
  }
  // The 1 is the dot before the extension. PATH_MAX counts the terminating NUL, so a length equal
  // to it is already too long.
  if (name.size() + 1 + extension.size() >= PATH_MAX) return "the name is longer than a path may be";
  size_t start = 0;
  for (;;) {
    size_t end = name.find('/', start);
    const bool last = end == std::string::npos;
    if (last) end = name.size();
    const std::string component = name.substr(start, end - start);
    if (component.empty()) return "the name \"" + name + "\" has an empty component (\"//\" or a final \"/\")";
    if (component == "." || component == "..") return "the name \"" + name + "\" holds \"" + component + "\"";
    if (component[0] == '.') return "the name \"" + name + "\" has a hidden component (\"" + component + "\")";
    // Only the last component gets the extension: with "wav" it may have 251 bytes, while a
    // directory may have all 255.
    const size_t length = component.size() + (last ? 1 + extension.size() : 0);
    if (length > kEntryNameMax) {
      return "the name \"" + name + "\" has a component longer than " + std::to_string(kEntryNameMax) +
             " bytes" + (last ? " with its extension" : "");
    }
    if (last) return "";
    // After a final slash this equals the size, so the next component is empty and is refused.
    start = end + 1;
  }
}

std::string NameFromMessage(const std::string& message) {
  char base[MESSAGE_NAME_LENGTH + 1];
  const size_t length = MessageNameBase(base, message.c_str());
  return std::string(base, length);
}
