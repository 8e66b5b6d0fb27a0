#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DownloadEngineFixture.h"
#include "platform/net/LoopbackFileServer.h"

// The download engine with ffmpeg to make and play media: the app's loopback file server serves
// the cache from the home's documents, on the port the local playlists name. Skips when ffmpeg is
// not installed.
class CachedPlaybackTest : public DownloadEngineTest {
 protected:
  void SetUp() override;

  // Runs ffmpeg with the arguments; its exit code, with its output kept for the failure message.
  std::optional<int> ffmpeg(const std::vector<std::string>& arguments, std::string& output);

  // Where a test makes the media it serves.
  const std::filesystem::path source = home.root() / "source";
  LoopbackFileServer cache;
};
