// Preloaded into SpeechBatchMaker7 by linking_test: looks the component
// version up by name, as another module of the process would, and writes its
// 28 bytes to the file that SBM_PROBE_OUT names.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void ProbeComponentVersion() {
  const char* outPath = std::getenv("SBM_PROBE_OUT");
  if (outPath == nullptr) return;
  FILE* out = std::fopen(outPath, "wb");
  if (out == nullptr) return;
  const void* version = dlsym(RTLD_DEFAULT, "OVTSComponentVersion");
  if (version != nullptr) std::fwrite(version, 1, 28, out);
  std::fclose(out);
}

}  // namespace
