/*
 * Tests the text forms LocalPlaylist gives a parsed media playlist for a cached episode.
 * pendingForm puts a "#CUSTOMER<key>" marker before each segment's #EXTINF, turns its address into
 * a "#<key>" line and hides the end tag as "#CUSTONER END LIST". doneRewrite replaces the marker
 * lines of the named segments with their loopback addresses, and finishRewrite restores
 * #EXT-X-ENDLIST. The last test writes such a text to a folder and reads back which segments are
 * missing or pending.
 */
#include "download/LocalPlaylist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "download/CacheFolder.h"
#include "download/MediaPlaylist.h"
#include "support/TempHome.h"

namespace {

const std::string kBase = "http://cdn.example.com/v/index.m3u8";

std::string keyOf(const std::string& address) { return CacheFolder::segmentKey(address); }

TEST(LocalPlaylistTest, PendingFormMarksSegmentsKeepsCrAndHidesTheEnd) {
  const std::string media =
      "#EXTM3U\r\n#EXT-X-PLAYLIST-TYPE:VOD\r\n#EXT-X-TARGETDURATION:10\r\n"
      "#EXTINF:10.0,\r\n1.ts\r\n#EXTINF:9.5,\r\n/abs/2.ts\r\n#EXT-X-ENDLIST\r\n";
  const std::string k1 = keyOf("http://cdn.example.com/v/1.ts");
  const std::string k2 = keyOf("http://cdn.example.com/abs/2.ts");

  // Each CRLF is kept, the PLAYLIST-TYPE line becomes empty, and the marker sits on the same line
  // as #EXTINF.
  EXPECT_EQ(LocalPlaylist::pendingForm(MediaPlaylist(media, kBase)),
            "#EXTM3U\r\n\r\n#EXT-X-TARGETDURATION:10\r\n"
            "#CUSTOMER" + k1 + "#EXTINF:10.0,\r\n#" + k1 + "\r\n"
            "#CUSTOMER" + k2 + "#EXTINF:9.5,\r\n#" + k2 + "\r\n"
            "#CUSTONER END LIST\r\n");
}

TEST(LocalPlaylistTest, DoneAndFinishRewritesLeaveAPlainPlaylist) {
  TempHome home;
  const std::string media = "#EXTM3U\n#EXTINF:10,\n1.ts\n#EXTINF:10,\n2.ts\n#EXT-X-ENDLIST\n";
  std::string text = LocalPlaylist::pendingForm(MediaPlaylist(media, kBase));
  for (const char* name : {"1.ts", "2.ts"}) {
    const std::string key = keyOf(std::string("http://cdn.example.com/v/") + name);
    // One segment per call, to show that rewrites accumulate; the hidden end marker stays until
    // finishRewrite.
    text = LocalPlaylist::doneRewrite(text, {{key, CacheFolder::loopbackAddress("site", "42", "3", key)}});
  }
  EXPECT_NE(text.find("#CUSTONER END LIST"), std::string::npos);
  text = LocalPlaylist::finishRewrite(text);

  const std::string k1 = keyOf("http://cdn.example.com/v/1.ts");
  const std::string k2 = keyOf("http://cdn.example.com/v/2.ts");
  // Each address becomes the loopback path site/42/3/<key>.ts and no marker text is left.
  EXPECT_EQ(text, "#EXTM3U\n#EXTINF:10,\nhttp://127.0.0.1:12345/site/42/3/" + k1 +
                      ".ts\n#EXTINF:10,\nhttp://127.0.0.1:12345/site/42/3/" + k2 + ".ts\n#EXT-X-ENDLIST\n");
  EXPECT_EQ(text.find("CUSTOMER"), std::string::npos);
}

TEST(LocalPlaylistTest, TagsBetweenASegmentsLinesStayThroughEveryForm) {
  // Begins with a UTF-8 byte order mark and puts a tag and a blank line between segment 1's
  // #EXTINF and its address.
  const std::string media =
      "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:10,\r\n#EXT-X-PROGRAM-DATE-TIME:2020-01-01T00:00:00Z\r\n\r\n1.ts\r\n"
      "#EXTINF:10,\r\n#EXT-X-DISCONTINUITY\r\n2.ts\r\n#EXT-X-ENDLIST\r\n";
  const std::string k1 = keyOf("http://cdn.example.com/v/1.ts");
  const std::string k2 = keyOf("http://cdn.example.com/v/2.ts");

  std::string text = LocalPlaylist::pendingForm(MediaPlaylist(media, kBase));
  // The byte order mark is dropped, while the tags and the blank line between a segment's lines
  // stay where they were.
  EXPECT_EQ(text,
            "#EXTM3U\r\n#CUSTOMER" + k1 + "#EXTINF:10,\r\n#EXT-X-PROGRAM-DATE-TIME:2020-01-01T00:00:00Z\r\n\r\n#" +
                k1 + "\r\n#CUSTOMER" + k2 + "#EXTINF:10,\r\n#EXT-X-DISCONTINUITY\r\n#" + k2 +
                "\r\n#CUSTONER END LIST\r\n");
  text = LocalPlaylist::doneRewrite(text, {{k1, CacheFolder::loopbackAddress("site", "42", "3", k1)},
                                           {k2, CacheFolder::loopbackAddress("site", "42", "3", k2)}});
  EXPECT_EQ(LocalPlaylist::finishRewrite(text),
            "#EXTM3U\r\n#EXTINF:10,\r\n#EXT-X-PROGRAM-DATE-TIME:2020-01-01T00:00:00Z\r\n\r\n"
            "http://127.0.0.1:12345/site/42/3/" + k1 + ".ts\r\n#EXTINF:10,\r\n#EXT-X-DISCONTINUITY\r\n"
            "http://127.0.0.1:12345/site/42/3/" + k2 + ".ts\r\n#EXT-X-ENDLIST\r\n");
}

// A batch rewrites only the segments it names, however many there are and in whatever order
// they stand; the others keep both marker lines.
TEST(LocalPlaylistTest, DoneRewriteOfABatchTouchesOnlyItsSegments) {
  std::string media = "#EXTM3U\n";
  for (int i = 0; i < 6; ++i) media += "#EXTINF:10,\n" + std::to_string(i) + ".ts\n";
  media += "#EXT-X-ENDLIST\n";
  const MediaPlaylist playlist(media, kBase);
  const std::string pending = LocalPlaylist::pendingForm(playlist);
  const auto& segments = playlist.segments();
  const auto addressOf = [](const std::string& key) { return CacheFolder::loopbackAddress("s", "v", "1", key); };

  // The batch lists segment 4 before segment 1.
  const std::string text = LocalPlaylist::doneRewrite(
      pending, {{segments[4].key, addressOf(segments[4].key)}, {segments[1].key, addressOf(segments[1].key)}});
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string& key = segments[i].key;
    const bool inBatch = i == 1 || i == 4;
    SCOPED_TRACE(i);
    // Batch segments lose the marker, gain their loopback address right after #EXTINF, and lose
    // the "#<key>" line; the others keep all three as they were.
    EXPECT_EQ(text.find("#CUSTOMER" + key) == std::string::npos, inBatch);
    EXPECT_EQ(text.find("\n#EXTINF:10,\n" + addressOf(key) + "\n") != std::string::npos, inBatch);
    EXPECT_EQ(text.find("\n#" + key + "\n") == std::string::npos, inBatch);
  }
  // Applying the rest afterwards ends where applying all at once does.
  LocalPlaylist::DoneAddresses rest;
  LocalPlaylist::DoneAddresses all;
  for (size_t i = 0; i < segments.size(); ++i) {
    all.emplace(segments[i].key, addressOf(segments[i].key));
    if (i != 1 && i != 4) rest.emplace(segments[i].key, addressOf(segments[i].key));
  }
  // Rewrites compose: the rest after the batch equals everything at once, and an empty map leaves
  // the text unchanged.
  EXPECT_EQ(LocalPlaylist::doneRewrite(text, rest), LocalPlaylist::doneRewrite(pending, all));
  EXPECT_EQ(LocalPlaylist::doneRewrite(pending, {}), pending);
}

// A segment is missing while its lines are pending or its done line names a file the folder
// lacks; the pending lines alone are what a caller that knows the files are there asks for.
TEST(LocalPlaylistTest, MissingSegmentsLookForFilesAndPendingSegmentsOnlyAtTheLines) {
  TempHome home;
  const auto folder = home.root() / "episode";
  std::filesystem::create_directories(folder);
  std::string media = "#EXTM3U\n";
  for (int i = 0; i < 3; ++i) media += "#EXTINF:10,\n" + std::to_string(i) + ".ts\n";
  const MediaPlaylist playlist(media, kBase);
  const auto& segments = playlist.segments();
  const auto addressOf = [](const std::string& key) { return CacheFolder::loopbackAddress("s", "v", "1", key); };
  // Segments 0 and 1 get done lines; segment 2 stays pending.
  const std::string text = LocalPlaylist::doneRewrite(LocalPlaylist::pendingForm(playlist),
                                                      {{segments[0].key, addressOf(segments[0].key)},
                                                       {segments[1].key, addressOf(segments[1].key)}});
  ASSERT_TRUE(LocalPlaylist::write(folder, text));
  // Only segment 0's file exists, so segment 1 is done in text but absent on disk.
  std::ofstream(CacheFolder::segmentPath(folder, segments[0].key)) << "on disk";

  // Missing is 1 (file absent) and 2 (still pending); pending alone is 2.
  EXPECT_EQ(LocalPlaylist::missingSegments(folder), (std::set<std::string>{segments[1].key, segments[2].key}));
  EXPECT_EQ(LocalPlaylist::pendingSegments(folder), std::set<std::string>{segments[2].key});
  // A folder without a playlist gives no set at all.
  EXPECT_FALSE(LocalPlaylist::pendingSegments(home.root() / "absent"));
}

}  // namespace
