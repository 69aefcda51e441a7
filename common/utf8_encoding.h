// A Unicode code point as the UTF-8 bytes that stand for it.
#ifndef SBM_COMMON_UTF8_ENCODING_H
#define SBM_COMMON_UTF8_ENCODING_H

// Writes the 1 to 4 bytes of code (at most 0x10FFFF) into bytes and returns
// how many.
int EncodeUtf8(unsigned long code, char bytes[4]);

#endif
