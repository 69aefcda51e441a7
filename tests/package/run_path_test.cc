// Where the programs of the build tree look for their libraries: in fixed
// directories, never in the working directory (an empty run path element
// means the working directory to the dynamic loader, and so does any relative
// one) nor beside the program ($ORIGIN needs /proc/self/exe, which a chroot
// or a minimal container may lack).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_dir.h"

namespace {

const char* const kPrograms[] = {SBM6_PATH, SBM7_PATH};

// The elements of program's RUNPATH (or RPATH), empty ones included; kind
// is set to which of the two it has.
std::vector<std::string> RunPathElements(const std::string& program, std::string* kind) {
  std::istringstream lines(CommandOutput("readelf -d -W " + program));
  std::vector<std::string> elements;
  for (std::string line; std::getline(lines, line);) {
    for (const char* tag : {"(RUNPATH)", "(RPATH)"}) {
      if (line.find(tag) == std::string::npos) continue;
      *kind = tag;
      const size_t open = line.find('[');
      const size_t close = line.rfind(']');
      if (open == std::string::npos || close == std::string::npos || close < open) continue;
      std::istringstream path(line.substr(open + 1, close - open - 1) + ":");
      for (std::string element; std::getline(path, element, ':');) elements.push_back(element);
    }
  }
  return elements;
}

TEST(BuildTreeRunPath, EveryElementIsAbsolute) {
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    std::string kind;
    const std::vector<std::string> elements = RunPathElements(program, &kind);
    ASSERT_FALSE(elements.empty()) << "no run path";
    // RUNPATH, not RPATH: LD_LIBRARY_PATH must be able to swap in the test engines.
    EXPECT_EQ(kind, "(RUNPATH)");
    for (const std::string& element : elements) {
      EXPECT_EQ(element.rfind('/', 0), 0u) << "element \"" << element << "\"";
    }
  }
}

TEST(BuildTreeRunPath, LibrariesPlantedInTheWorkingDirectoryAreNotLoaded) {
  TempDir work;
  for (const char* name : {"libc.so.6", "OrvTTS6.so", "libOrvTTS7.so"}) work.Write(name, "not a library\n");
  for (const char* program : kPrograms) {
    SCOPED_TRACE(program);
    ProgramCall call;
    call.program = program;
    call.args = {"-h"};
    call.cwd = work.path();
    call.env = {"LD_LIBRARY_PATH=/nonexistent"};  // the run path alone decides
    const ProgramRun run = RunProgram(call);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Multilingual Text-To-Speech Synthesis System."), std::string::npos) << run.err;
  }
}

}  // namespace
