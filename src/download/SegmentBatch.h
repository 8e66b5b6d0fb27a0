#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Segments stored in an episode's folder whose rows still say pending, committed as a group: the
// local playlist's new text (all of them done) is written beside it, one sync of the file system
// puts their files and that text on disk, the text takes the playlist's place (its folder synced),
// then their rows are marked done in one transaction. That order holds across a power cut: a row
// says done only when its file and its playlist lines are on disk, and a segment cut off in
// between is pending and fetched again, its playlist rewrite then finding nothing left to change.
//
// It has no lock: one thread owns a batch at a time (the segment writer's thread fills it, then
// hands it whole to the commit thread), and its owner's annotations say which thread that is.
class SegmentBatch {
 public:
  struct Segment {
    std::string url;  // absolute address, as the segment's row holds it
    std::string key;  // segment key
    int64_t size = 0;
  };
  // Where the episode's files live, how the local playlist names them, and whose rows they are.
  struct Episode {
    std::string videoKey;
    std::filesystem::path folder;
    std::string site;
    std::string videoid;
    std::string number;
  };

  // What a commit did: the addresses of the segments now done, or why there are none.
  struct Result {
    std::vector<std::string> urls;
    std::optional<std::string> failure;
  };

  void add(Segment segment) { segments_.push_back(std::move(segment)); }
  bool empty() const { return segments_.empty(); }

  // Commits and empties the batch; the addresses of the segments now done, or the step that failed
  // (their rows then stay pending and the next start fetches them again). With `finishes` the batch
  // holds the last segments the episode lacked, and the same playlist rewrite gives it its end tag:
  // the end tag still precedes the rows, and the episode's finish need not write the playlist again.
  [[nodiscard]] Result commit(const Episode& episode, bool finishes = false);

 private:
  // The rows of the segments, now on disk, marked done.
  static Result markDone(const Episode& episode, const std::vector<Segment>& segments);
  // The failed step with the system's reason; the caller logs it, where it tells what follows.
  static Result failure(const std::string& step);

  std::vector<Segment> segments_;
};
