// The engine's message for a failure, as both programs report it.
#ifndef SBM_COMMON_ENGINE_MESSAGE_H
#define SBM_COMMON_ENGINE_MESSAGE_H

// Writes message to standard error unchanged, adding nothing (no newline);
// a null message writes nothing.
void WriteEngineMessage(const char* message);

#endif
