/*
 * Reads a descriptor on its own thread and posts each complete line, then the end, to the main run
 * loop. A pipe lets the destructor wake the thread from poll and join it.
 */
#include "platform/ui/ConsoleLineReader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/dispatch/RunLoop.h"

ConsoleLineReader::ConsoleLineReader(int descriptor, LineHandler onLine, EndHandler onEnd)
    : descriptor_(descriptor), onLine_(std::move(onLine)), onEnd_(std::move(onEnd)) {
  if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "console wake-up pipe");
  thread_ = std::thread([this] { read(); });
}

ConsoleLineReader::~ConsoleLineReader() {
  const char stop = 0;
  // One byte makes the pipe readable, which ends the thread's poll; the write's result is ignored.
  [[maybe_unused]] const auto written = ::write(wake_[1], &stop, 1);
  thread_.join();
  for (const int end : wake_) ::close(end);
}

void ConsoleLineReader::read() {
  std::string pending;
  char buffer[4096];
  while (true) {
    pollfd ready[] = {{descriptor_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Asked to stop, it returns at once and posts neither the partial line nor the end.
    if (ready[1].revents != 0) return;
    const ssize_t count = ::read(descriptor_, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    // End of input or a read error ends reading, as does a poll error other than an interruption.
    if (count <= 0) break;
    pending.append(buffer, static_cast<size_t>(count));
    postLines(pending);
  }
  // A last line without its line end still counts.
  if (!pending.empty()) pending += '\n';
  postLines(pending);
  RunLoop::main().post(onEnd_);
}

void ConsoleLineReader::postLines(std::string& pending) const {
  size_t start = 0;
  for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
    std::string line = pending.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Each task holds its own copies of the handler and the line. A trailing \r is dropped, so
    // "a\r\nb" posts "a" and keeps "b" for later.
    RunLoop::main().post([onLine = onLine_, line = std::move(line)] { onLine(line); });
    start = end + 1;
  }
  pending.erase(0, start);
}
