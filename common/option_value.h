// Option values as both programs keep them: texts in fixed-size settings.
#ifndef SBM_COMMON_OPTION_VALUE_H
#define SBM_COMMON_OPTION_VALUE_H

#include <cstddef>
#include <cstdint>

// Copies value into setting (size bytes) and returns true when it fits. A
// value that does not fit is refused, and setting left as it was, rather than
// cut: a cut voice, prefix or extension would silently speak with another
// voice or write other files. The caller reports the refusal in its own style.
bool CopyOptionValue(char* setting, std::size_t size, const char* value);

// Reads text as a decimal number in the manner of strtol: leading blanks and a
// sign are accepted, digits end at the first other character, no digits give
// 0. A number beyond the 32-bit range is held at its nearest end, so that it
// stays out of range where the engine or a warning names it, instead of
// wrapping into one that looks valid (4294975296 would wrap to 8000).
// Generation 7 keeps such a setting signed; generation 6 unsigned, a negative
// number as its 32-bit two's complement (-1 as 4294967295).
int32_t ReadInt32Value(const char* text);
uint32_t ReadUint32Value(const char* text);

#endif
