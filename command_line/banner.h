// The body both programs' banners share, so that the two read alike.
#ifndef SBM_FRONTEND_BANNER_H
#define SBM_FRONTEND_BANNER_H

#include <cstddef>
#include <cstdint>

// The engine operation that writes its version text into a buffer.
typedef int32_t (*VersionTextFetch)(char* buffer);

// Fills versionText (size bytes) anew through fetchVersionText, then writes
// separatorLine, the ownership notice, the version text and the system line
// to standard error.
void WriteEngineBanner(const char* separatorLine, char* versionText, std::size_t size,
                       VersionTextFetch fetchVersionText);

#endif
