/*
 * Finds what an address plays by reading it through FFmpeg's avio, with the access's protocols and
 * options, and with interrupted_ as the interrupt. locate() follows master playlists through their
 * best variant, keeping the sound the last master names, until it reaches a media playlist or
 * other media. A media playlist without segments is read again every kRereadSeconds.
 * fetchPlaylist() reads just enough to tell a playlist, and a playlist only up to
 * kMaxPlaylistBytes.
 */
#include "platform/media/engine/StreamLocator.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace {

// Larger than any real playlist; a reply past it is no playlist the engine plays.
constexpr int64_t kMaxPlaylistBytes = 8 << 20;
constexpr std::string_view kPlaylistHeader = "#EXTM3U";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// opaque is interrupted_; returning 1 makes FFmpeg end its blocking call, and an empty function
// never does.
int interruptCallback(void* opaque) {
  const auto& interrupted = *static_cast<const std::function<bool()>*>(opaque);
  return interrupted && interrupted() ? 1 : 0;
}

std::string errorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Reads up to `limit` more bytes into `text`; false on a read error.
bool readInto(AVIOContext* input, std::string& text, int64_t limit) {
  // Reads in calls of up to 16 KiB; end of file ends it with what was read, and nothing is read
  // past the limit.
  unsigned char buffer[16384];
  while (limit > 0) {
    const int read = avio_read(input, buffer, static_cast<int>(std::min<int64_t>(limit, sizeof buffer)));
    if (read == AVERROR_EOF) return true;
    if (read < 0) return false;
    text.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(read));
    limit -= read;
  }
  return true;
}

}  // namespace

StreamLocator::StreamLocator(StreamAccess access, std::function<bool()> interrupted)
    : access_(std::move(access)), interrupted_(std::move(interrupted)) {}

std::optional<StreamLocator::Located> StreamLocator::locate(const std::string& address, std::string& error) const {
  if (!access_.allows(address)) {
    error = "not an http or https address: " + address;
    return std::nullopt;
  }
  if (access_.isFile) return Located{access_.inputName(address), std::nullopt, std::nullopt};
  // The first address is in seen, so a master naming it again is refused.
  std::set<std::string> seen = {address};
  std::string current = address;
  std::optional<std::string> sound;
  for (int masters = 0;; ++masters) {
    const auto text = fetchPlaylist(current, error);
    if (!text) return std::nullopt;
    // Not a playlist: the address is played as it is, with the sound a master named.
    if (text->empty()) return Located{current, std::nullopt, sound};
    auto playlist = HlsPlaylist::parse(*text, current);
    if (!playlist.isMaster()) {
      if (!awaitSegments(current, playlist, error)) return std::nullopt;
      return Located{current, std::move(playlist), sound};
    }
    const auto variant = playlist.bestVariant();
    // With kMaxMasters at 4, three masters are followed; a fourth playlist that is a master again
    // is refused.
    if (masters + 1 >= kMaxMasters || !seen.insert(variant->address).second) {
      error = "master playlists name each other: " + variant->address;
      return std::nullopt;
    }
    if (!access_.allows(variant->address)) {
      error = "not an http or https address: " + variant->address;
      return std::nullopt;
    }
    current = variant->address;
    // Set at each master, so the last one's choice, or its lack of one, is kept.
    sound = playlist.soundOf(*variant);
  }
}

std::optional<HlsPlaylist> StreamLocator::reread(const std::string& address) const {
  std::string error;
  const auto text = fetchPlaylist(address, error);
  // A failed read and non-playlist media both give nothing; the reason is not kept.
  if (!text || text->empty()) return std::nullopt;
  return HlsPlaylist::parse(*text, address);
}

bool StreamLocator::awaitSegments(const std::string& address, HlsPlaylist& playlist, std::string& error) const {
  for (;;) {
    // Checked on every read, so segments added by a reread are checked too.
    for (const auto& segment : playlist.segments()) {
      if (!access_.allows(segment.address)) {
        error = "not an http or https segment: " + segment.address;
        return false;
      }
    }
    if (!playlist.segments().empty()) return true;
    if (playlist.isEnded()) {
      error = "the playlist holds no segment";
      return false;
    }
    // A cache that has not written its first segment yet: the item stays loading meanwhile.
    if (!pause(kRereadSeconds)) {
      error = "interrupted";
      return false;
    }
    const auto text = fetchPlaylist(address, error);
    if (!text) return false;
    playlist = HlsPlaylist::parse(*text, address);
  }
}

std::optional<std::string> StreamLocator::fetchPlaylist(const std::string& address, std::string& error) const {
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", access_.protocols(), 0);
  access_.addTo(&options);
  // The interrupt takes a void pointer; the callback only reads the function through it.
  const AVIOInterruptCB interrupt = {&interruptCallback, const_cast<std::function<bool()>*>(&interrupted_)};
  AVIOContext* input = nullptr;
  const int opened = avio_open2(&input, address.c_str(), AVIO_FLAG_READ, &interrupt, &options);
  av_dict_free(&options);
  if (opened < 0) {
    error = "cannot open " + address + ": " + errorText(opened);
    return std::nullopt;
  }
  // Only the first bytes of other media (an mp4) are read: FFmpeg opens it again itself.
  std::string text;
  // First the length of the byte order mark and the header, 10 bytes, which is enough for
  // isPlaylist().
  bool readWhole = readInto(input, text, static_cast<int64_t>(kByteOrderMark.size() + kPlaylistHeader.size()));
  const bool isPlaylist = HlsPlaylist::isPlaylist(text);
  // One byte past the limit tells a cut playlist from one that just fits.
  if (isPlaylist && readWhole) readWhole = readInto(input, text, kMaxPlaylistBytes + 1 - static_cast<int64_t>(text.size()));
  avio_closep(&input);
  if (!readWhole) {
    error = "cannot read " + address;
    return std::nullopt;
  }
  // Its first part would play as a shorter, growing stream, read again and again.
  if (static_cast<int64_t>(text.size()) > kMaxPlaylistBytes) {
    // Example: 8,388,609 bytes read means more than 8 MiB, so the playlist is refused.
    error = "the playlist is larger than " + std::to_string(kMaxPlaylistBytes) + " bytes: " + address;
    return std::nullopt;
  }
  // Other media gives "" after a good first read, whatever it holds.
  return isPlaylist ? text : std::string();
}

// Waits in 50 ms steps, checking interrupted_ before each step and once after the last, so an
// interruption during the last step still counts; the wait can run up to one step over.
bool StreamLocator::pause(double seconds) const {
  constexpr auto kStep = std::chrono::milliseconds(50);
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (interrupted_ && interrupted_()) return false;
    std::this_thread::sleep_for(kStep);
  }
  return !(interrupted_ && interrupted_());
}
