#pragma once

#include <functional>
#include <string>
#include <thread>

// Reads lines from a file descriptor (standard input) on a thread of its own, so that waiting for
// a person's next line never blocks the main loop. Each line (without its line end) and then the
// end of the input are handed to the main loop with RunLoop::post, in order; the handlers run
// there. The reader thread touches nothing else.
//
// Destroying the reader stops its thread (a wake-up pipe interrupts the wait) and joins it; what
// it already posted still runs, so handlers hold their receivers weakly.
class ConsoleLineReader {
 public:
  using LineHandler = std::function<void(const std::string& line)>;
  using EndHandler = std::function<void()>;

  // Starts reading at once. The descriptor stays open and is not owned. Throws std::system_error
  // when the wake-up pipe cannot be made.
  ConsoleLineReader(int descriptor, LineHandler onLine, EndHandler onEnd);
  ~ConsoleLineReader();
  ConsoleLineReader(const ConsoleLineReader&) = delete;
  ConsoleLineReader& operator=(const ConsoleLineReader&) = delete;

 private:
  void read();
  // Posts each complete line of the pending bytes.
  void postLines(std::string& pending) const;

  int descriptor_;
  LineHandler onLine_;
  EndHandler onEnd_;
  int wake_[2] = {-1, -1};  // read end, write end
  std::thread thread_;
};
