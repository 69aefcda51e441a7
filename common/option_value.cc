/*
 * Stores option values by refusing texts that are too long and clamping numbers in 64 bits before
 * narrowing them.
 */
#include "option_value.h"

#include <cstdlib>
#include <cstring>

namespace {

// strtoll itself stops at the long long limits, so even longer digit strings still clamp
// correctly.
long long ReadHeldWithin(const char* text, long long lowest, long long highest) {
  const long long number = std::strtoll(text, nullptr, 10);
  if (number < lowest) return lowest;
  if (number > highest) return highest;
  return number;
}

}  // namespace

bool CopyOptionValue(char* setting, std::size_t size, const char* value) {
  const std::size_t length = std::strlen(value);
  if (length >= size) return false;
  std::memcpy(setting, value, length + 1);
  return true;
}

int32_t ReadInt32Value(const char* text) {
  return static_cast<int32_t>(ReadHeldWithin(text, INT32_MIN, INT32_MAX));
}

uint32_t ReadUint32Value(const char* text) {
  // The floor is INT32_MIN, not 0: -3000000000 is held at -2147483648 and becomes 2147483648.
  return static_cast<uint32_t>(ReadHeldWithin(text, INT32_MIN, UINT32_MAX));
}
