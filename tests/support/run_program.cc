/*
 * Starts child processes and collects what they print. RunProgram forks and executes a program
 * directly, with its streams tied to files in a TempDir, then waits under a time limit and reads
 * the files back; CommandOutput instead goes through a shell and a pipe, without a limit. Since
 * output goes to files, a talkative child cannot block on a full pipe while the parent waits.
 */
#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "temp_dir.h"

namespace {

void WaitWithTimeout(pid_t child, int timeoutSeconds, int* rawStatus) {
  const timespec pause = {0, 2000000};
  for (long waited = 0;; waited += 2) {
    pid_t done = waitpid(child, rawStatus, WNOHANG);
    if (done == child) return;
    if (done < 0) throw std::runtime_error("waitpid failed");
    // Counts only the 2 ms pauses, so the real limit is somewhat longer: 120 seconds means 60000
    // pauses. After the kill, a blocking waitpid reaps the child and fills in the status, which
    // RunProgram reports as 128 + 9 = 137.
    if (waited >= timeoutSeconds * 1000L) {
      kill(child, SIGKILL);
      waitpid(child, rawStatus, 0);
      return;
    }
    nanosleep(&pause, nullptr);
  }
}

}  // namespace

std::string CommandOutput(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char chunk[4096];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, got);
  pclose(pipe);
  return text;
}

void RestoreDefaultSignals() {
  // The C library refuses its own signals between the standard and the
  // real-time ones (GNU make passes them on ignored); it sets their handlers
  // itself when it needs them.
  for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

ProgramRun RunProgram(const ProgramCall& call) {
  TempDir streams;
  streams.Write("in", call.input);
  const std::string inPath = streams.File("in");
  const std::string outPath = streams.File("out");
  const std::string errPath = streams.File("err");

  std::vector<std::string> argvText;
  argvText.push_back(call.argv0.empty() ? call.program : call.argv0);
  argvText.insert(argvText.end(), call.args.begin(), call.args.end());
  std::vector<char*> argv;
  // These pointers lead into argvText's strings, so argvText must not change from here until
  // execv.
  for (auto& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0) _exit(125);
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
    if (call.stdinKind == StdinKind::Closed) {
      close(0);
    } else {
      int in = open(inPath.c_str(), O_RDONLY);
      if (in < 0) _exit(125);
      dup2(in, 0);
      close(in);
    }
    // Comes after the redirections, which would otherwise reopen these descriptors.
    for (int fd : call.closedDescriptors) close(fd);
    for (const auto& entry : call.env) putenv(const_cast<char*>(entry.c_str()));
    // Precedes execv, so a relative program path is looked up from cwd.
    if (!call.cwd.empty() && chdir(call.cwd.c_str()) != 0) _exit(126);
    for (const auto& [resource, value] : call.limits) {
      const rlimit limit = {value, value};
      if (setrlimit(resource, &limit) != 0) _exit(125);
    }
    RestoreDefaultSignals();
    execv(call.program.c_str(), argv.data());
    // Reached only if execv fails. _exit leaves the parent's copied stdio buffers and exit
    // handlers alone.
    _exit(127);
  }

  int rawStatus = 0;
  WaitWithTimeout(child, call.timeoutSeconds, &rawStatus);
  ProgramRun run;
  run.status = WIFEXITED(rawStatus) ? WEXITSTATUS(rawStatus) : 128 + WTERMSIG(rawStatus);
  run.out = streams.Read("out");
  run.err = streams.Read("err");
  return run;
}
