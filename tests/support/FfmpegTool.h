#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The ffmpeg program, run as a child process (no shell) to make test media or to play it as a
// standard player would. Each run is bounded by a minute of real time.
class FfmpegTool {
 public:
  static constexpr const char* kPath = "/usr/bin/ffmpeg";

  struct Run {
    std::optional<int> status;  // the exit code; nothing when it did not end in time
    std::string output;         // what it printed, for a failure message
  };

  static bool installed();
  // Runs ffmpeg with the arguments (after -nostdin -hide_banner), its output kept in `log`.
  static Run run(const std::vector<std::string>& arguments, const std::filesystem::path& log);
};
