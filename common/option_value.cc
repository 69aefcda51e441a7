#include "option_value.h"

#include <cstring>

bool CopyOptionValue(char* setting, std::size_t size, const char* value) {
  const std::size_t length = std::strlen(value);
  if (length >= size) return false;
  std::memcpy(setting, value, length + 1);
  return true;
}
