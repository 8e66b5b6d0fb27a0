/*
 * Starts a program directly through posix_spawn, optionally sending its standard output and error
 * to a truncated file. The child is tracked by its pid and, when the kernel provides one, a pid
 * descriptor. wait() polls that descriptor for up to the limit before reaping; without a
 * descriptor it checks once without blocking. Once the status is known it is cached, so running()
 * turns false and later wait() and kill() calls do not reap again.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

extern char** environ;

namespace {

// This process's environment with the given variables set over it, as "NAME=value" entries.
std::vector<std::string> childEnvironment(const ChildProcess::Environment& environment) {
  std::vector<std::string> entries;
  // Drops inherited entries whose name, the text before the first '=', is overridden, so each name
  // appears once.
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    if (!environment.contains(std::string(text.substr(0, text.find('='))))) entries.emplace_back(text);
  }
  for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  // The pointers point into texts, so those strings must outlive every use of the returned vector;
  // the final null ends the list as exec expects.
  for (const auto& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& output,
                           const Environment& environment) {
  // With no arguments nothing starts and pid_ stays -1, so running() is false and wait() returns
  // nothing.
  if (arguments.empty()) return;
  std::vector<char*> argv = pointersTo(arguments);
  const std::vector<std::string> variables = childEnvironment(environment);
  std::vector<char*> envp = pointersTo(variables);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Stderr is duplicated from the already opened stdout, so both streams share one file.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn reports failure through its return value; pid_ then stays -1.
  if (failed) return;
  pid_ = pid;
  // A descriptor for the process, so that waiting for its end can be bounded with poll().
  pidDescriptor_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess() {
  if (running()) kill();
  if (pidDescriptor_ >= 0) ::close(pidDescriptor_);
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds limit) {
  if (status_ || pid_ <= 0) return status_;
  if (pidDescriptor_ >= 0) {
    pollfd ready{pidDescriptor_, POLLIN, 0};
    // A zero result means the limit passed with the descriptor still unreadable, so the child is
    // still running.
    if (::poll(&ready, 1, static_cast<int>(limit.count())) <= 0) return std::nullopt;
  }
  int raw = 0;
  // After a successful poll the child has ended, so blocking is brief; without a descriptor,
  // WNOHANG makes waitpid return 0 while the child runs.
  const pid_t ended = ::waitpid(pid_, &raw, pidDescriptor_ >= 0 ? 0 : WNOHANG);
  if (ended != pid_) return std::nullopt;
  // For example, a child ended by SIGKILL (9) yields 137.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return status_;
}

void ChildProcess::kill() {
  if (!running()) return;
  ::kill(pid_, SIGKILL);
  int raw = 0;
  ::waitpid(pid_, &raw, 0);
  status_ = 128 + SIGKILL;
}
