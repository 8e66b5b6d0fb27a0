#pragma once

#include <cstdint>
#include <string_view>

// Tells a segment's body from what a server may send in its place with a 200, piece by piece as it
// arrives, so that no file is read back for it (the rules are SegmentMedia's): not empty, not
// opening like a page (HTML or XHTML), and for MPEG-TS whole 188-byte packets, each opening with
// the sync byte 0x47. A body opening with the sync byte is checked as MPEG-TS whatever it was
// declared.
class MediaCheck {
 public:
  explicit MediaCheck(bool transportStream) : transportStream_(transportStream) {}

  // The next piece of the body.
  void add(std::string_view piece);
  // Whether the body added so far is media.
  bool isMedia() const;

 private:
  bool transportStream_;
  // The first byte that is not blank was looked at.
  bool opened_ = false;
  bool failed_ = false;
  uint64_t total_ = 0;
};
