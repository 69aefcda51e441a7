// Option values as both programs keep them: texts in fixed-size settings.
#ifndef SBM_COMMON_OPTION_VALUE_H
#define SBM_COMMON_OPTION_VALUE_H

#include <cstddef>

// Copies value into setting (size bytes) and returns true when it fits. A
// value that does not fit is refused, and setting left as it was, rather than
// cut: a cut voice, prefix or extension would silently speak with another
// voice or write other files. The caller reports the refusal in its own style.
bool CopyOptionValue(char* setting, std::size_t size, const char* value);

#endif
