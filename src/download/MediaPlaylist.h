#pragma once

#include <string>
#include <vector>

// A media playlist as the cache takes it: its lines, its segments and whether a local copy can
// play as the original does. A segment's address is the first line after its EXTINF line that is
// neither blank nor a tag, without the spaces or tabs around it; tags in between (a date, a
// discontinuity) stay where they stand. Every segment counts, however short its duration.
class MediaPlaylist {
 public:
  // What keeps the cache from copying the playlist faithfully; None when nothing does.
  // Unrequestable: a segment address the HTTP client cannot ask for, so the copy could never end.
  // SeparateRenditions: a master whose variants play with renditions of their own (told by
  // MasterPlaylist, as no media playlist shows it).
  enum class Refusal { None, Unended, Encrypted, InitialisationSection, ByteRanges, Unrequestable, SeparateRenditions };

  // The refusal in a few words, for the log.
  static const char* name(Refusal refusal);

  struct Segment {
    std::string extinf;   // the EXTINF line, with a CR that ended it
    std::string address;  // absolute
    std::string key;      // segment key of the address
    size_t extinfLine = 0;
    size_t addressLine = 0;
  };

  // The base is the playlist's own address, against which address lines are resolved. A leading
  // UTF-8 byte order mark is dropped.
  MediaPlaylist(const std::string& text, const std::string& base);

  // The text split at LF; a CR that ended a line stays on it.
  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<Segment>& segments() const { return segments_; }
  Refusal refusal() const { return refusal_; }

 private:
  void readSegments(const std::string& base);
  void readRefusal();

  std::vector<std::string> lines_;
  std::vector<Segment> segments_;
  Refusal refusal_ = Refusal::None;
};
