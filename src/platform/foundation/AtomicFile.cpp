#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/foundation/NSLog.h"

namespace {

// A write's temporary file is "<target><marker><six characters from mkstemp>".
constexpr std::string_view kTemporaryMarker = ".atomic-";
constexpr size_t kUniqueLength = 6;

// The target's name when the name is one of a write's temporary files, else nothing.
std::optional<std::string> targetOfTemporary(const std::string& name) {
  const size_t marker = name.rfind(kTemporaryMarker);
  if (marker == std::string::npos || marker == 0 || name.size() != marker + kTemporaryMarker.size() + kUniqueLength) {
    return std::nullopt;
  }
  return name.substr(0, marker);
}

// Removes the temporary files in the folder whose target passes the test.
template <class Test>
void removeTemporaries(const std::filesystem::path& folder, Test&& isTarget) {
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code ignored;
    if (!entry->is_regular_file(ignored)) continue;
    const auto target = targetOfTemporary(entry->path().filename().string());
    if (target && isTarget(*target)) std::filesystem::remove(entry->path(), ignored);
  }
}

bool writeAll(int descriptor, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    written += static_cast<size_t>(count);
  }
  return true;
}

// Puts the temporary file in the target's place. Over an existing file the two are swapped, then
// the old one is removed: a plain rename over a file makes ext4 write the new data out at once,
// which costs a disk round trip per playlist rewrite. Readers see the old file or the new one.
void replace(const std::string& temporary, const std::filesystem::path& path, std::error_code& error) {
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
    if (::unlink(temporary.c_str()) == 0) return;
    // What was swapped out is no file (a folder): it goes back, and the write fails as a rename would.
    error = std::error_code(errno, std::generic_category());
    ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE);
    return;
  }
  std::filesystem::rename(temporary, path, error);
}

}  // namespace

bool AtomicFile::write(const std::filesystem::path& path, const std::string& bytes) {
  return write(path, bytes, nullptr);
}

bool AtomicFile::write(const std::filesystem::path& path, const std::string& bytes,
                       const BeforeReplace& beforeReplace) {
  std::string temporary = path.string() + std::string(kTemporaryMarker) + std::string(kUniqueLength, 'X');
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) {
    NSLog("cannot write %@: %@", path.string(), std::strerror(errno));
    return false;
  }
  const bool written = writeAll(descriptor, bytes);
  const bool closed = ::close(descriptor) == 0;
  const bool ready = written && closed && (!beforeReplace || beforeReplace(temporary));
  std::error_code error;
  if (ready) replace(temporary, path, error);
  if (!ready || error) {
    NSLog("cannot write %@", path.string());
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

bool AtomicFile::read(const std::filesystem::path& path, std::string& bytes) {
  // A folder opens as a stream whose end lies at an absurd offset.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  in.read(bytes.data(), size);
  bytes.resize(static_cast<size_t>(in.gcount()));
  return !in.bad();
}

void AtomicFile::removeLeftovers(const std::filesystem::path& folder) {
  removeTemporaries(folder, [](const std::string&) { return true; });
}

void AtomicFile::removeLeftoversOf(const std::filesystem::path& target) {
  const std::string name = target.filename().string();
  removeTemporaries(target.parent_path(), [&name](const std::string& targetName) { return targetName == name; });
}
