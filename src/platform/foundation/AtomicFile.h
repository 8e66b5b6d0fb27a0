#pragma once

#include <filesystem>
#include <functional>
#include <string>

// Whole-file writes that a reader (or a crash) never sees half done: the bytes go to a temporary
// file in the same folder, which then takes the target's place in one step. Every write of a whole
// file goes through here.
class AtomicFile {
 public:
  // False (and a log line) when the file cannot be written; the target is then left as it was.
  [[nodiscard]] static bool write(const std::filesystem::path& path, const std::string& bytes);
  // Run with the temporary file once it holds the bytes, before it takes the target's place; false
  // fails the write.
  using BeforeReplace = std::function<bool(const std::filesystem::path& temporary)>;
  // The same, with `beforeReplace` in between: a sync there makes the bytes durable before any
  // name points at them, so a power cut leaves the old file or the new one, whole.
  [[nodiscard]] static bool write(const std::filesystem::path& path, const std::string& bytes,
                                  const BeforeReplace& beforeReplace);
  // The whole file into bytes; false when it cannot be read.
  [[nodiscard]] static bool read(const std::filesystem::path& path, std::string& bytes);
  // Deletes the temporary files that writes cut short by a crash left in the folder; the targets
  // they were meant for are untouched. Call it only while no write into the folder is under way.
  static void removeLeftovers(const std::filesystem::path& folder);
  // The same for the temporary files of one target only.
  static void removeLeftoversOf(const std::filesystem::path& target);
};
