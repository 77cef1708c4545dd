#include "support/CliRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "generators/TestNsf.h"
#include "support/TempDir.h"

namespace veltrano::test {

namespace {

// outFd < 0: standard output captured in a file; lang empty: the locale of the tests.
CliRun Run(std::string program, const std::vector<std::string>& args, const std::string& folder,
           int outFd, const std::string& lang = "") {
#ifndef VELTRANO_CLI_PATH
  (void)program;
  (void)args;
  (void)folder;
  (void)outFd;
  (void)lang;
  throw std::runtime_error("VELTRANO_CLI_PATH not set");
#else
  TempDir capture;
  const std::string outPath = capture / "out", errPath = capture / "err";
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int out =
        outFd >= 0 ? outFd : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
    // The tests expect the system's reasons in English, whatever the user's locale.
    ::unsetenv("LANGUAGE");
    if (lang.empty()) {
      ::setenv("LC_ALL", "C", 1);
    } else {
      for (const char* name : {"LC_ALL", "LC_MESSAGES"}) ::unsetenv(name);
      ::setenv("LANG", lang.c_str(), 1);
    }
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  CliRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = outFd >= 0 ? "" : ReadFileText(outPath);
  run.err = ReadFileText(errPath);
  return run;
#endif
}

}  // namespace

std::string CliPath() {
#ifdef VELTRANO_CLI_PATH
  return VELTRANO_CLI_PATH;
#else
  return "";
#endif
}

CliRun RunCli(const std::vector<std::string>& args, const std::string& folder) {
  return Run(CliPath(), args, folder, -1);
}

CliRun RunCliInto(const std::vector<std::string>& args, int out) {
  return Run(CliPath(), args, "", out);
}

CliRun RunCliInLocale(const std::string& lang, const std::vector<std::string>& args) {
  return Run(CliPath(), args, "", -1, lang);
}

CliRun RunCliCopy(const std::string& program, const std::vector<std::string>& args) {
  return Run(program, args, "", -1);
}

}  // namespace veltrano::test
