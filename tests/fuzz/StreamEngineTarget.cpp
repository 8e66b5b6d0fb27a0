// A playlist as the media engine reads it before playing: the input's first line is the address
// the playlist came from, the rest its text. The engine follows a master's best variant or plays a
// media playlist's segments, seeking by their lengths.
#include <cmath>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/media/engine/HlsPlaylist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = Fuzz::bytesOf(data, size);
  const auto [address, body] = Fuzz::splitFirstLine(input);
  const std::string text(body);
  HlsPlaylist::isPlaylist(text);
  const auto playlist = HlsPlaylist::parse(text, std::string(address));
  Fuzz::check(playlist.isMaster() == playlist.bestVariant().has_value(), "a master has a best variant");

  double total = 0;
  for (const auto& segment : playlist.segments()) {
    Fuzz::check(std::isfinite(segment.duration) && segment.duration >= 0, "a segment's length is a length");
    total += segment.duration;
  }
  Fuzz::check(playlist.availableLength() >= 0 && playlist.availableLength() <= total, "what is there is part of the whole");
  for (const double seconds : {-1.0, 0.0, total / 2, total, total + 1}) {
    const auto position = playlist.positionOf(seconds);
    Fuzz::check(playlist.segments().empty() || position.segment < playlist.segments().size(), "a second falls in a segment");
  }
  return 0;
}
