/*
 * Tests SegmentMedia's checks that a fetched segment is media and not a page sent in its place.
 * isMedia reads a whole file, while MediaCheck takes the body piece by piece, and both must agree
 * on the shared case table. A body expected as a transport stream must be whole packets, each
 * opening with the sync byte; one not expected as a stream is still judged as one if it opens with
 * that byte. isPageType and isTransportStream judge the content type and the address.
 */
#include "download/SegmentMedia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "download/MediaCheck.h"
#include "support/TempHome.h"

namespace {

std::string packets(size_t count) {
  std::string body(count * SegmentMedia::kPacketBytes, 'p');
  // Every packet is kPacketBytes long, with 0x47 as its first byte and 'p' filling the rest.
  for (size_t at = 0; at < body.size(); at += SegmentMedia::kPacketBytes) body[at] = '\x47';
  return body;
}

struct BodyCase {
  const char* name;
  std::string body;
  bool transportStream;
  bool media;
};

std::vector<BodyCase> bodyCases() {
  // Past the first read of a megabyte, one packet without its sync byte.
  std::string lateFault = packets(6000);
  // Only this one packet's first byte changes, so every earlier read sees a sound stream, yet the
  // verdict must still be false.
  lateFault[5800 * SegmentMedia::kPacketBytes] = 'x';
  return {
      {"stream", packets(3), true, true},
      {"long stream", packets(6000), true, true},
      {"cut mid-packet", packets(3).substr(0, 400), true, false},
      {"a packet without sync", packets(2) + "x" + packets(1).substr(1), true, false},
      {"late fault", lateFault, true, false},
      {"empty", "", true, false},
      {"empty, any type", "", false, false},
      {"page", "<html><body>404</body></html>", true, false},
      {"page, any type", "\r\n  <!DOCTYPE html><html></html>", false, false},
      {"page after blank lines", "\r\n\r\n   \t<html></html>", false, false},
      {"packed audio", "ID3\x04 audio frames", false, true},
      {"packed audio after a blank line", "\r\nID3\x04 audio frames", false, true},
      {"sync byte, so a stream", packets(1) + "tail", false, false},
  };
}

TEST(SegmentMediaTest, TellsMediaFromWhatAServerSendsInItsPlace) {
  TempHome home;
  const auto file = home.root() / "segment";
  for (const auto& c : bodyCases()) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.body;
    EXPECT_EQ(SegmentMedia::isMedia(file, c.transportStream), c.media) << c.name;
  }
  // A missing file counts as no media, not as an error.
  EXPECT_FALSE(SegmentMedia::isMedia(home.root() / "missing", false));
}

// The same verdict however the body arrives in pieces: a packet start, the first byte or the
// opening of a page may fall anywhere in a piece or on its edge.
TEST(SegmentMediaTest, ABodyCheckedAsItArrivesGetsTheSameVerdictInAnyPieces) {
  for (const auto& c : bodyCases()) {
    // These sizes put packet starts both inside pieces and on their edges; 65536 takes each short
    // body in a single piece.
    for (const size_t pieceBytes : {size_t{1}, size_t{7}, SegmentMedia::kPacketBytes, size_t{1000}, size_t{65536}}) {
      MediaCheck check(c.transportStream);
      for (size_t at = 0; at < c.body.size(); at += pieceBytes) {
        check.add(std::string_view(c.body).substr(at, std::min(pieceBytes, c.body.size() - at)));
      }
      EXPECT_EQ(check.isMedia(), c.media) << c.name << " in pieces of " << pieceBytes;
    }
  }
}

TEST(SegmentMediaTest, TypesAndAddressesSayWhatIsExpected) {
  EXPECT_TRUE(SegmentMedia::isPageType("text/html"));
  // The type matches after trimming spaces, regardless of case, with parameters after ';' ignored.
  EXPECT_TRUE(SegmentMedia::isPageType(" Text/HTML ; charset=utf-8"));
  EXPECT_TRUE(SegmentMedia::isPageType("application/xhtml+xml"));
  EXPECT_FALSE(SegmentMedia::isPageType("video/mp2t"));
  EXPECT_FALSE(SegmentMedia::isPageType(std::nullopt));

  // A ".TS" extension in the path counts in any case, and the query, even one ending ".mp4", is
  // ignored.
  EXPECT_TRUE(SegmentMedia::isTransportStream("http://h/a/1.TS?sig=x.mp4", std::nullopt));
  // Without an extension, a video/MP2T type alone is enough.
  EXPECT_TRUE(SegmentMedia::isTransportStream("http://h/a/1", "video/MP2T"));
  EXPECT_FALSE(SegmentMedia::isTransportStream("http://h/a/1.aac", "audio/aac"));
  // A ".ts" inside the query does not make the segment a stream.
  EXPECT_FALSE(SegmentMedia::isTransportStream("http://h/a/seg?name=1.ts", std::nullopt));
}

}  // namespace
