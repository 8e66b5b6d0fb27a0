#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/media/engine/HlsPlaylist.h"
#include "platform/media/engine/StreamAccess.h"

// Finds what an address plays before FFmpeg opens it, on the reader's worker thread: refuses an
// address (or a segment) that is not allowed, follows a master playlist to the one variant to play
// so that no other variant is fetched (noting the sound rendition it names, which is located on its
// own), and waits while a media playlist that is still being written
// holds no segment yet. Every read is bounded by `interrupted` and by the network time-out.
class StreamLocator {
 public:
  struct Located {
    std::string address;                  // what FFmpeg opens
    std::optional<HlsPlaylist> playlist;  // when that is an HLS media playlist
    // The sound to play with it, apart from its pictures, as the master that named it says; not
    // yet checked or read.
    std::optional<std::string> soundAddress;
  };

  // How often a playlist without segments is read again.
  static constexpr double kRereadSeconds = 0.5;
  // How deep masters may name masters.
  static constexpr int kMaxMasters = 4;

  StreamLocator(StreamAccess access, std::function<bool()> interrupted);

  // Nothing, with the reason, when the address cannot be played.
  std::optional<Located> locate(const std::string& address, std::string& error) const;
  // The media playlist at the address as it is now; nothing when it cannot be read.
  std::optional<HlsPlaylist> reread(const std::string& address) const;

 private:
  // The text at the address when it is a playlist, "" when it is some other media; nothing (with
  // the reason) when it cannot be read.
  std::optional<std::string> fetchPlaylist(const std::string& address, std::string& error) const;
  // Reads the media playlist again until it holds a segment; false when that cannot be.
  bool awaitSegments(const std::string& address, HlsPlaylist& playlist, std::string& error) const;
  bool pause(double seconds) const;

  StreamAccess access_;
  std::function<bool()> interrupted_;
};
