#pragma once

#include <optional>
#include <string>
#include <vector>

// What the engine needs of an HLS playlist's text: a master playlist's variants and the sound
// renditions they name, or a media playlist's segments with their lengths and timestamp breaks. Relative addresses are made
// absolute against the playlist's own address. Malformed lines are skipped, and so is a line too
// long for any real playlist; never throws.
class HlsPlaylist {
 public:
  struct Variant {
    unsigned long long bandwidth = 0;
    std::string address;
    // The group of sound renditions it plays with (AUDIO=); empty when it names none.
    std::string soundGroup;
  };
  struct Segment {
    double duration = 0;
    std::string address;
  };

  // Whether the text is an HLS playlist at all (it opens with #EXTM3U).
  static bool isPlaylist(const std::string& text);
  static HlsPlaylist parse(const std::string& text, const std::string& address);

  bool isMaster() const { return !variants_.empty(); }
  // The variant a cache would keep: the highest bandwidth, the first of equals.
  std::optional<Variant> bestVariant() const;
  // Where the variant's sound is when a rendition holds it apart from the pictures: the address of
  // its group's DEFAULT=YES rendition, else of the group's first with one. Nothing when the chosen
  // rendition has no address (the variant's own media carry the sound) or the group has none.
  std::optional<std::string> soundOf(const Variant& variant) const;

  const std::vector<Segment>& segments() const { return segments_; }
  // The seconds of the segments before the first one withheld: a segment listed as a comment that
  // carries its EXTINF tag, as a cache lists one it has not written yet. Segments the playlist
  // lists after a withheld one do not count.
  double availableLength() const { return availableLength_; }
  // The playlist is complete (#EXT-X-ENDLIST); otherwise it may still grow.
  bool isEnded() const { return ended_; }
  // Some segment starts a new timeline (#EXT-X-DISCONTINUITY): timestamps may jump there.
  bool hasDiscontinuity() const { return discontinuity_; }
  // The segment holding the second (the last one past the end) and the second it starts at.
  struct Position {
    size_t segment = 0;
    double start = 0;
  };
  Position positionOf(double seconds) const;

 private:
  struct SoundRendition {
    std::string group;
    std::string address;  // empty: the sound is in the variant
    bool isDefault = false;
  };

  std::vector<Variant> variants_;
  std::vector<SoundRendition> renditions_;
  std::vector<Segment> segments_;
  double availableLength_ = 0;
  bool ended_ = false;
  bool discontinuity_ = false;
};
