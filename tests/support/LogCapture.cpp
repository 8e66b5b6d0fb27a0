/*
 * Installs a sink that appends each line under the mutex and keeps the sink it replaced, which the
 * destructor puts back. The readers take the same lock, so lines() returns a consistent copy.
 */
#include "support/LogCapture.h"

LogCapture::LogCapture() {
  previous_ = ConsoleLog::setSink([this](const std::string& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

LogCapture::~LogCapture() { ConsoleLog::setSink(std::move(previous_)); }

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

// A substring match against any captured line; false when nothing has been logged.
bool LogCapture::contains(const std::string& fragment) const {
  std::lock_guard lock(mutex_);
  for (const auto& line : lines_) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}
