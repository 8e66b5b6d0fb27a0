#include "download/MediaCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "download/SegmentMedia.h"

namespace {

std::string packets(size_t count) {
  std::string body(count * SegmentMedia::kPacketBytes, 'p');
  for (size_t at = 0; at < body.size(); at += SegmentMedia::kPacketBytes) body[at] = '\x47';
  return body;
}

// The same verdict however the body is cut into pieces: a packet start, the first byte or the
// opening of a page may fall anywhere in a piece or on its edge.
TEST(MediaCheckTest, GivesTheSameVerdictHoweverTheBodyArrivesInPieces) {
  struct Case {
    const char* name;
    std::string body;
    bool transportStream;
    bool media;
  };
  std::string lateFault = packets(40);
  lateFault[37 * SegmentMedia::kPacketBytes] = 'x';
  const Case cases[] = {
      {"stream", packets(40), true, true},
      {"cut mid-packet", packets(3).substr(0, 400), true, false},
      {"late fault", lateFault, true, false},
      {"empty", "", true, false},
      {"page after blank lines", "\r\n\r\n   \t<!DOCTYPE html><html></html>", false, false},
      {"page declared a stream", "<html>404</html>", true, false},
      {"packed audio", "\r\nID3\x04 audio frames", false, true},
      {"sync byte, so a stream", packets(1) + "tail", false, false},
  };
  for (const auto& c : cases) {
    for (const size_t pieceBytes : {size_t{1}, size_t{7}, SegmentMedia::kPacketBytes, size_t{1000}, size_t{65536}}) {
      MediaCheck check(c.transportStream);
      for (size_t at = 0; at < c.body.size(); at += pieceBytes) {
        check.add(std::string_view(c.body).substr(at, std::min(pieceBytes, c.body.size() - at)));
      }
      EXPECT_EQ(check.isMedia(), c.media) << c.name << " in pieces of " << pieceBytes;
    }
  }
}

}  // namespace
