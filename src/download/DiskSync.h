#pragma once

#include <filesystem>

// Puts written files on the disk itself, so that a power cut cannot leave a database row that
// names data the disk never got. Writeback is started as each file is written and waited for in
// a group later: one sync of the file system costs one flush of the disk's cache, where a sync of
// each file costs one flush per file.
class DiskSync {
 public:
  // Starts writing the file's data out without waiting for it.
  static void startWriteback(const std::filesystem::path& file);
  // Waits until the file's data is on disk; false when it is missing or the disk failed it.
  static bool syncFile(const std::filesystem::path& file);
  // Waits until the folder's entries (the names that renames gave files) are on disk.
  static bool syncFolder(const std::filesystem::path& folder);
  // Waits until everything written to the file system that holds the folder, data and names,
  // is on disk. Other programs' unwritten data on it is written too, which costs time only when
  // there is some.
  static bool syncFileSystem(const std::filesystem::path& folder);
};
