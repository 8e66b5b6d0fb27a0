#pragma once

#include <filesystem>
#include <string>

// The app's home folder, as a phone app's sandbox: Documents/ (the user's files, the database and
// the cache root), Library/ (user defaults) and Caches/. Nothing of the app is written outside it.
// Process-wide; the app sets it once at start-up, tests point it at a temporary folder.
class AppHome {
 public:
  static std::filesystem::path root();
  static void setRoot(const std::filesystem::path& root);
  // Moves the home to VIDEOAPP_HOME when it is set and not empty (the demo and tests use it).
  static void applyEnvironment();

  static std::filesystem::path documents();
  static std::filesystem::path library();
  static std::filesystem::path caches();

  // Creates the three folders where missing; false (and a log line) when one cannot be made.
  static bool createFolders();
};
