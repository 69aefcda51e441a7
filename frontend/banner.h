// The body both programs' banners share, so that the two read alike.
#ifndef SBM_FRONTEND_BANNER_H
#define SBM_FRONTEND_BANNER_H

// Writes separatorLine, the ownership notice and the engine's version text
// with the system line to standard error.
void WriteBanner(const char* separatorLine, const char* versionText);

#endif
