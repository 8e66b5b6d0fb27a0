#pragma once

#include <sys/resource.h>

#include <csignal>

// While it lives, no regular file of the process can hold a byte (the file-size limit is 0), as on a
// full disk: creating a file works, writing into one fails. Root is held by it as well, which a
// folder without write permission would not do. Reads are untouched.
class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit previous_{};
  struct sigaction previousSignal_{};
};
