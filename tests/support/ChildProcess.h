#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A program run as a child process, without a shell. Its standard output and error go to a file
// (or are inherited); waiting for it is bounded by real time. A child still running when the
// object goes away is killed and reaped.
class ChildProcess {
 public:
  // Variables set for the child on top of this process's environment.
  using Environment = std::map<std::string, std::string>;

  // Starts arguments[0] (a path) with the rest as its arguments; running() tells whether it started.
  explicit ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& output = {},
                        const Environment& environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool running() const { return pid_ > 0 && !status_; }
  // Waits up to limit for the child to end: its exit code, or 128 + the signal that ended it;
  // nothing while it still runs.
  std::optional<int> wait(std::chrono::milliseconds limit);
  // SIGKILL, then reaps it.
  void kill();

 private:
  pid_t pid_ = -1;
  int pidDescriptor_ = -1;
  std::optional<int> status_;
};
