/*
 * Tests LocalPlaylist's rewriting of a media playlist into the cache's local form. pendingForm
 * marks each segment with its key, doneRewrite puts a loopback address in place of a finished
 * segment's marker, and finishRewrite turns the pending end marker back into ENDLIST. It also
 * checks the rule that drops segments shorter than a whole second.
 */
#include "cache/LocalPlaylist.h"

#include <gtest/gtest.h>

#include "cache/CacheFolder.h"
#include "support/TempHome.h"

namespace {

const std::string kBase = "http://cdn.example.com/v/index.m3u8";

std::string keyOf(const std::string& address) { return CacheFolder::segmentKey(address); }

TEST(LocalPlaylistTest, PendingFormMarksSegmentsKeepsCrAndHidesTheEnd) {
  const std::string media =
      "#EXTM3U\r\n#EXT-X-PLAYLIST-TYPE:VOD\r\n#EXT-X-TARGETDURATION:10\r\n"
      "#EXTINF:10.0,\r\n1.ts\r\n#EXTINF:9.5,\r\n/abs/2.ts\r\n#EXT-X-ENDLIST\r\n";
  // Keys come from addresses resolved against kBase: "1.ts" lands under /v/, and "/abs/2.ts" from
  // the host root.
  const std::string k1 = keyOf("http://cdn.example.com/v/1.ts");
  const std::string k2 = keyOf("http://cdn.example.com/abs/2.ts");

  // CRLF endings are kept and the playlist-type line becomes empty. Each EXTINF gets "#CUSTOMER"
  // plus its key in front, each URI line becomes "#" plus its key, and ENDLIST becomes "#CUSTONER
  // END LIST".
  EXPECT_EQ(LocalPlaylist::pendingForm(media, kBase),
            "#EXTM3U\r\n\r\n#EXT-X-TARGETDURATION:10\r\n"
            "#CUSTOMER" + k1 + "#EXTINF:10.0,\r\n#" + k1 + "\r\n"
            "#CUSTOMER" + k2 + "#EXTINF:9.5,\r\n#" + k2 + "\r\n"
            "#CUSTONER END LIST\r\n");
}

TEST(LocalPlaylistTest, DoneAndFinishRewritesLeaveAPlainPlaylist) {
  TempHome home;
  const std::string media = "#EXTM3U\n#EXTINF:10,\n1.ts\n#EXTINF:10,\n2.ts\n#EXT-X-ENDLIST\n";
  std::string text = LocalPlaylist::pendingForm(media, kBase);
  for (const char* name : {"1.ts", "2.ts"}) {
    const std::string key = keyOf(std::string("http://cdn.example.com/v/") + name);
    text = LocalPlaylist::doneRewrite(text, key, CacheFolder::loopbackAddress("site", "42", "3", key));
  }
  // The pending end marker stays even after every segment is done, until finishRewrite runs.
  EXPECT_NE(text.find("#CUSTONER END LIST"), std::string::npos);
  text = LocalPlaylist::finishRewrite(text);

  const std::string k1 = keyOf("http://cdn.example.com/v/1.ts");
  const std::string k2 = keyOf("http://cdn.example.com/v/2.ts");
  // The result is the original playlist with each segment line replaced by its loopback address
  // ending in ".ts", and no markers left.
  EXPECT_EQ(text, "#EXTM3U\n#EXTINF:10,\nhttp://127.0.0.1:12345/site/42/3/" + k1 +
                      ".ts\n#EXTINF:10,\nhttp://127.0.0.1:12345/site/42/3/" + k2 + ".ts\n#EXT-X-ENDLIST\n");
  EXPECT_EQ(text.find("CUSTOMER"), std::string::npos);
}

TEST(LocalPlaylistTest, SegmentsShorterThanOneWholeSecondAreSkipped) {
  struct Case {
    const char* extinf;
    bool kept;
  };
  // Durations below 1, including 0 and 00.5, are dropped; 1.0, 10, -1 and an empty duration are
  // kept.
  const Case cases[] = {{"#EXTINF:0.9,", false}, {"#EXTINF:0,", false},  {"#EXTINF:00.5,", false},
                        {"#EXTINF:1.0,", true},  {"#EXTINF:-1,", true},  {"#EXTINF:10,", true},
                        {"#EXTINF:,", true}};
  for (const auto& c : cases) {
    const auto segments = LocalPlaylist::segments(std::string(c.extinf) + "\nseg.ts\n", kBase);
    ASSERT_EQ(segments.size(), 1u) << c.extinf;
    EXPECT_EQ(LocalPlaylist::isLongEnough(segments[0]), c.kept) << c.extinf;
  }
}

}  // namespace
