/*
 * Each method opens the file or folder read-only for one Linux call and closes it at once.
 * startWriteback uses sync_file_range, syncFile uses fdatasync, syncFolder uses fsync and
 * syncFileSystem uses syncfs. A path that cannot be opened gives false, or does nothing in
 * startWriteback.
 */
#include "download/DiskSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Owns one descriptor and closes it when destroyed. Copying is deleted, so it is closed exactly
// once.
class Descriptor {
 public:
  Descriptor(const std::filesystem::path& path, int flags) {
    // Retries the open while a signal interrupts it.
    do {
      descriptor_ = ::open(path.c_str(), flags | O_CLOEXEC);
    } while (descriptor_ < 0 && errno == EINTR);
  }
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  bool isOpen() const { return descriptor_ >= 0; }
  int get() const { return descriptor_; }

 private:
  int descriptor_ = -1;
};

}  // namespace

void DiskSync::startWriteback(const std::filesystem::path& file) {
  const Descriptor descriptor(file, O_RDONLY);
  // Offset 0 with length 0 covers the whole file. The result is not checked, because a later sync
  // waits for the data anyway.
  if (descriptor.isOpen()) ::sync_file_range(descriptor.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool DiskSync::syncFile(const std::filesystem::path& file) {
  const Descriptor descriptor(file, O_RDONLY);
  return descriptor.isOpen() && ::fdatasync(descriptor.get()) == 0;
}

bool DiskSync::syncFolder(const std::filesystem::path& folder) {
  const Descriptor descriptor(folder, O_RDONLY | O_DIRECTORY);
  return descriptor.isOpen() && ::fsync(descriptor.get()) == 0;
}

bool DiskSync::syncFileSystem(const std::filesystem::path& folder) {
  const Descriptor descriptor(folder, O_RDONLY | O_DIRECTORY);
  return descriptor.isOpen() && ::syncfs(descriptor.get()) == 0;
}
