// A scratch directory for the fuzz targets that probe the file system: made
// at start-up, entered, and removed with its files when the process exits.
#ifndef SBM_TESTS_FUZZ_FUZZ_DIRECTORY_H
#define SBM_TESTS_FUZZ_FUZZ_DIRECTORY_H

#include <initializer_list>

// Creates the directory, makes it the working directory and creates the
// given (empty) files in it, so that probes meet taken names.
void EnterFuzzDirectory(std::initializer_list<const char*> takenNames);

#endif
