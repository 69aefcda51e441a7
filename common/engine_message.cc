/*
 * Writes engine messages with fputs, so a '%' in one prints literally.
 */
#include "engine_message.h"

#include <cstdio>

void WriteEngineMessage(const char* message) {
  if (message != nullptr) std::fputs(message, stderr);
}
