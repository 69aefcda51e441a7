// Runs a built program as a child process for command-line tests: arguments,
// standard input, extra environment, working directory and resource limits
// in; exit status and both output streams out.
#ifndef SBM_TESTS_RUN_PROGRAM_H
#define SBM_TESTS_RUN_PROGRAM_H

#include <sys/resource.h>

#include <string>
#include <utility>
#include <vector>

enum class StdinKind {
  Text,    // the child reads ProgramCall::input
  Closed,  // descriptor 0 is closed in the child
};

struct ProgramCall {
  std::string program;                 // path of the executable
  std::vector<std::string> args;       // argv[1..]
  std::string argv0;                   // argv[0]; the program path when empty
  std::string input;                   // standard input, for StdinKind::Text
  StdinKind stdinKind = StdinKind::Text;
  std::vector<std::string> env;        // extra "NAME=value" entries
  std::string cwd;                     // working directory; the current one when empty
  std::vector<std::pair<int, rlim_t>> limits;  // setrlimit(resource, value) in the child
  int timeoutSeconds = 120;            // the child is killed after this
  std::vector<int> closedDescriptors;  // of 0, 1, 2: closed in the child before it starts
};

struct ProgramRun {
  int status = -1;  // exit status 0..255, or 128 + signal number
  std::string out;  // standard output
  std::string err;  // standard error
};

ProgramRun RunProgram(const ProgramCall& call);

// Standard output of a shell command line.
std::string CommandOutput(const std::string& command);

// For a forked child before it execs a program under test: every signal to
// its default action and none blocked, as from a plain shell, whatever the
// test run itself was started with (nohup, a shell that ignores SIGINT, ...).
void RestoreDefaultSignals();

#endif
