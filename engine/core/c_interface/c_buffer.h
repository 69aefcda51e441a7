// Text handed out through a buffer the caller owns.
#ifndef ORVTTS_CORE_C_INTERFACE_C_BUFFER_H
#define ORVTTS_CORE_C_INTERFACE_C_BUFFER_H

#include <cstddef>
#include <string>

namespace orvtts {

// Copies text into buffer of size bytes, cut if need be, always terminated.
void CopyTerminated(const std::string& text, char* buffer, size_t size);

}  // namespace orvtts

#endif
