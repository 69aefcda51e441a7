// DestinationName: the file name of a generation-7 destination, either plain
// or a template whose "???" mark each successful read replaces by the next
// number.
#ifndef ORVTTS_GEN7_DESTINATION_NAME_H
#define ORVTTS_GEN7_DESTINATION_NAME_H

#include <string>

namespace orvtts {

class DestinationName {
 public:
  DestinationName() = default;
  // The mark is the last "???" directly before a full stop in the file's own
  // name (directories aside): "take????.wav" numbers as "take?001.wav", and a
  // name without such a "???" is plain, whatever question marks it holds.
  explicit DestinationName(const std::string& name);

  bool numbered() const { return mark_ != std::string::npos; }
  // The file for number (from 1): "%03d" in place of the mark, so 1000 and
  // beyond in full; a plain name is itself whatever the number.
  std::string FileFor(int number) const;

 private:
  std::string name_;
  size_t mark_ = std::string::npos;
};

}  // namespace orvtts

#endif
