// What the fuzz targets share: a check that stops the run at the first broken
// promise, and the split of one input into NUL-separated fields.
#ifndef SBM_TESTS_FUZZ_FUZZ_CHECK_H
#define SBM_TESTS_FUZZ_FUZZ_CHECK_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Aborts, so that libFuzzer (or the corpus replay) keeps the input that did it.
#define FUZZ_CHECK(condition)                                                       \
  do {                                                                              \
    if (!(condition)) {                                                             \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

// The input cut at every NUL byte; the text after the last NUL is a field too.
// At most maxFields fields: the rest of the input stays in the last one.
inline std::vector<std::string> SplitFields(const uint8_t* data, size_t size, size_t maxFields) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && fields.size() < maxFields) {
      fields.emplace_back();
    } else {
      fields.back().push_back(static_cast<char>(data[i]));
    }
  }
  return fields;
}

// A heap copy of text with no room to spare, so that AddressSanitizer sees a
// read past its terminator. Free with std::free.
inline char* ExactCopy(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  for (size_t i = 0; i < text.size(); ++i) copy[i] = text[i];
  copy[text.size()] = '\0';
  return copy;
}

#endif
