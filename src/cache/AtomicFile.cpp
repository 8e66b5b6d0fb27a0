/*
 * Writes a file through a temporary sibling that is renamed over the target only after every byte
 * is written and the file is closed, so the target holds either its old or its new content. read
 * loads a whole file as bytes.
 */
#include "cache/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/foundation/NSLog.h"

namespace {

// Loops because write may take fewer bytes than asked. An interrupted call is retried, and a write
// that returns zero or fails gives false.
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

}  // namespace

bool AtomicFile::write(const std::filesystem::path& path, const std::string& bytes) {
  std::string temporary = path.string() + ".XXXXXX";
  // mkstemp replaces the six X's with a unique name in the target's own folder, so the rename
  // stays within one folder.
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) {
    NSLog("cannot write %@: %@", path.string(), std::strerror(errno));
    return false;
  }
  const bool written = writeAll(descriptor, bytes);
  const bool closed = ::close(descriptor) == 0;
  std::error_code error;
  if (written && closed) std::filesystem::rename(temporary, path, error);
  if (!written || !closed || error) {
    NSLog("cannot write %@", path.string());
    // On any failure the temporary file is removed, and its path then names no file left behind.
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

bool AtomicFile::read(const std::filesystem::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end sets only failbit and eof, so only a real read error makes this false.
  return !in.bad();
}
