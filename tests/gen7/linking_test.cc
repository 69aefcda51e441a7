// How SpeechBatchMaker7 meets the rest of the process: the one object it
// exports, and where it finds its engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace {

TEST(Gen7Linking, ExportsOnlyTheComponentVersionObject) {
  const std::string table = CommandOutput("readelf --dyn-syms -W " SBM7_PATH);
  ASSERT_NE(table.find("Symbol table"), std::string::npos) << table;
  std::vector<std::pair<std::string, std::string>> definedObjects;  // name, size
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string num, value, size, type, bind, vis, ndx, name;
    // Titles and the unnamed first symbol have fewer than eight fields and drop out here. The
    // column header has eight, but its type field reads "Type", so the next test drops it.
    if (!(fields >> num >> value >> size >> type >> bind >> vis >> ndx >> name)) continue;
    // UND marks symbols imported from other libraries, which are not exports. Functions are not
    // examined, only data objects.
    if (type == "OBJECT" && ndx != "UND") definedObjects.emplace_back(name, size);
  }
  EXPECT_EQ(definedObjects, (std::vector<std::pair<std::string, std::string>>{{"OVTSComponentVersion", "28"}}));
}

TEST(Gen7Linking, ComponentVersionIsFoundByName) {
  TempDir dir;
  ProgramCall call;
  call.program = SBM7_PATH;
  call.args = {"-h"};
  call.env = {"LD_LIBRARY_PATH=" DOUBLE7_DIR, "LD_PRELOAD=" VERSION_PROBE_PATH,
              "SBM_PROBE_OUT=" + dir.File("version")};
  ASSERT_EQ(RunProgram(call).status, 0);
  // The text has 27 characters and its closing NUL makes 28; the explicit length keeps that NUL in
  // the comparison.
  EXPECT_EQ(dir.Read("version"), std::string("OVTSComponentVersion=7.12.1\0", 28));
}

TEST(Gen7Linking, EngineInTheWorkingDirectoryIsNotLoaded) {
  TempDir work;
  TempDir traceDir;
  // The copy carries the library's real file name, so a loader that searched the working directory
  // would pick it up.
  std::filesystem::copy_file(DOUBLE7_DIR "/libOrvTTS7.so", work.File("libOrvTTS7.so"));
  ProgramCall call;
  call.program = SBM7_PATH;
  call.args = {"-h"};
  call.cwd = work.path();
  // The planted test engine would trace its version call and name itself in
  // the banner.
  call.env = {"LD_LIBRARY_PATH=/nonexistent", "ORVTTS_TRACE=" + traceDir.File("trace")};
  const ProgramRun run = RunProgram(call);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(traceDir.Exists("trace"));
  EXPECT_EQ(run.err.find("test engine"), std::string::npos) << run.err;
  // The two checks above would also hold if no engine had loaded; this one requires a banner line
  // that starts with the engine's name.
  EXPECT_NE(run.err.find("\nOrvTTS7"), std::string::npos) << run.err;
}

}  // namespace
