#include "support/FullDisk.h"

FullDisk::FullDisk() {
  // A write past the limit would otherwise end the process with SIGXFSZ instead of failing.
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previousSignal_);
  getrlimit(RLIMIT_FSIZE, &previous_);
  rlimit none = previous_;
  none.rlim_cur = 0;
  setrlimit(RLIMIT_FSIZE, &none);
}

FullDisk::~FullDisk() {
  setrlimit(RLIMIT_FSIZE, &previous_);
  sigaction(SIGXFSZ, &previousSignal_, nullptr);
}
