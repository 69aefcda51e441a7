/*
 * Copies at most size - 1 bytes and a terminator: "hello" with size 4 gives "hel"; size 0 writes
 * nothing.
 */
#include "c_interface/c_buffer.h"

#include <cstring>

namespace orvtts {

void CopyTerminated(const std::string& text, char* buffer, size_t size) {
  if (size == 0) return;
  size_t length = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

}  // namespace orvtts
