/*
 * Exercises HlsPlaylist::parse on master and media playlists, with every address resolved against
 * kBase. For a master, bestVariant picks a variant by BANDWIDTH, and soundOf finds the audio
 * rendition that the variant's AUDIO group names. Over-long lines are dropped without breaking the
 * parse. For a media playlist, the tests check the segment list, the end and break flags, how far
 * availableLength reaches before a "#PENDING" line, and how positionOf maps a second to a segment.
 */
#include "platform/media/engine/HlsPlaylist.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A relative address resolves against the directory /cache/abc/ and drops the base's query. An
// address starting with "/" resolves against the host alone, as "/sound/de.m3u8" shows.
constexpr const char* kBase = "http://127.0.0.1:12345/cache/abc/index.m3u8?token=1";

TEST(HlsPlaylistTest, AMasterOffersItsHighestBandwidthTheFirstOfEquals) {
  // A leading byte-order mark and CRLF line ends must not stop the header or tags from being
  // recognised.
  const auto master = HlsPlaylist::parse(
      "\xEF\xBB\xBF#EXTM3U\r\n"
      "#EXT-X-STREAM-INF:AVERAGE-BANDWIDTH=9000000,BANDWIDTH=200000\r\nlow.m3u8\r\n"
      "#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=1280x720\r\nhigh.m3u8\r\n"
      "#EXT-X-STREAM-INF:BANDWIDTH=800000\r\nsame.m3u8\r\n"
      "#EXT-X-STREAM-INF:BANDWIDTH=900000\r\n\r\n",
      kBase);
  ASSERT_TRUE(master.isMaster());
  // Only BANDWIDTH counts, so low's larger AVERAGE-BANDWIDTH is ignored. high and same tie at
  // 800000, and the first one listed wins. The 900000 entry is followed by a blank line instead of
  // an address, so it is no variant.
  EXPECT_EQ(master.bestVariant()->address, "http://127.0.0.1:12345/cache/abc/high.m3u8");
  EXPECT_TRUE(master.segments().empty());

  // A variant without BANDWIDTH is still offered when it is the only one.
  const auto unnamed = HlsPlaylist::parse("#EXTM3U\n#EXT-X-STREAM-INF:CODECS=\"avc1\"\na.m3u8\n", kBase);
  EXPECT_EQ(unnamed.bestVariant()->address, "http://127.0.0.1:12345/cache/abc/a.m3u8");
}

TEST(HlsPlaylistTest, AVariantPlaysTheSoundOfItsGroupsDefaultRenditionElseItsFirstWithAnAddress) {
  // The renditions listed before the variant and after it.
  struct Case {
    const char* name;
    std::string before;
    std::string after;
    std::optional<std::string> sound;
  };
  // other is a different group, and subtitles is in group aud but not AUDIO, so neither may be
  // picked for aud.
  const std::string other = "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"other\",NAME=\"o\",DEFAULT=YES,URI=\"other.m3u8\"\n";
  const std::string late = "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"l\",URI=\"late.m3u8\"\n";
  const std::string subtitles = "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"aud\",NAME=\"s\",DEFAULT=YES,URI=\"subs.m3u8\"\n";
  // In the third case the default rendition has no URI, so the result is nullopt. It does not fall
  // back to en.m3u8 or late.m3u8. In the last case a rendition listed after the variant still
  // counts.
  const std::vector<Case> cases = {
      {"the default one", other + subtitles + "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"a\",URI=\"en.m3u8\"\n"
       "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"b\",DEFAULT=YES,URI=\"/sound/de.m3u8\"\n",
       "", "http://127.0.0.1:12345/sound/de.m3u8"},
      {"none default: the first with an address",
       "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"a\",DEFAULT=NO\n"
       "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"b\",URI=\"en.m3u8\"\n"
       "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"c\",URI=\"fr.m3u8\"\n",
       "", "http://127.0.0.1:12345/cache/abc/en.m3u8"},
      {"the default one without an address: the variant's own sound",
       "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"a\",URI=\"en.m3u8\"\n"
       "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"b\",DEFAULT=YES\n",
       late, std::nullopt},
      {"only another group's", other + subtitles, "", std::nullopt},
      {"listed after the variant", "", late, "http://127.0.0.1:12345/cache/abc/late.m3u8"},
  };
  const std::string variant = "#EXT-X-STREAM-INF:BANDWIDTH=1,AUDIO=\"aud\"\nvideo.m3u8\n";
  for (const auto& c : cases) {
    const auto master = HlsPlaylist::parse("#EXTM3U\n" + c.before + variant + c.after, kBase);
    ASSERT_TRUE(master.isMaster()) << c.name;
    EXPECT_EQ(master.soundOf(*master.bestVariant()), c.sound) << c.name;
  }
  // A variant naming no group plays its own sound, whatever the master lists.
  const auto plain = HlsPlaylist::parse("#EXTM3U\n" + late + "#EXT-X-STREAM-INF:BANDWIDTH=1\nvideo.m3u8\n", kBase);
  EXPECT_EQ(plain.soundOf(*plain.bestVariant()), std::nullopt);
}

TEST(HlsPlaylistTest, AStreamInfLineOfTensOfThousandsOfBlanksGivesItsBandwidth) {
  const std::string blanks(40'000, ' ');
  // The 40,000 blanks must not hide BANDWIDTH=900, which has to beat 800.
  const auto master = HlsPlaylist::parse("#EXTM3U\n#EXT-X-STREAM-INF:RESOLUTION=1x1," + blanks +
                                             "BANDWIDTH=900\nwide.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=800\nnarrow.m3u8\n",
                                         kBase);
  EXPECT_EQ(master.bestVariant()->address, "http://127.0.0.1:12345/cache/abc/wide.m3u8");
}

TEST(HlsPlaylistTest, ALineLongerThanAnyRealOneIsNeitherTagNorAddress) {
  const std::string huge(100'000, 'x');
  // The BANDWIDTH=9 tag line and the second variant's address line are both too long to be read.
  // So neither of those variants exists, and fine wins with 2.
  const auto master = HlsPlaylist::parse("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=9," + huge +
                                             "=1\nhuge.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=1\n" + huge +
                                             ".m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=2\nfine.m3u8\n",
                                         kBase);
  EXPECT_EQ(master.bestVariant()->address, "http://127.0.0.1:12345/cache/abc/fine.m3u8");
  // The over-long title drops the first EXTINF, which leaves a.ts without a duration, so a.ts is
  // not a segment. The huge line after "#EXTINF:5," is no address, so b.ts pairs with that
  // duration.
  const auto media = HlsPlaylist::parse("#EXTM3U\n#EXTINF:4," + huge + "\na.ts\n#EXTINF:5,\n" + huge + "\nb.ts\n", kBase);
  ASSERT_EQ(media.segments().size(), 1u);
  EXPECT_EQ(media.segments()[0].address, "http://127.0.0.1:12345/cache/abc/b.ts");
}

TEST(HlsPlaylistTest, AMediaPlaylistGivesItsSegmentsEndAndBreaks) {
  // With no STREAM-INF this is a media playlist. It is not ended while EXT-X-ENDLIST is missing.
  const auto growing = HlsPlaylist::parse("#EXTM3U\n#EXT-X-TARGETDURATION:4\n", kBase);
  EXPECT_FALSE(growing.isMaster());
  EXPECT_TRUE(growing.segments().empty());
  EXPECT_FALSE(growing.isEnded());

  // "bad" gives s1 a duration of 0. A tag between EXTINF and its address keeps the pairing, and
  // also marks a break before s2. stray.ts has no EXTINF and is ignored, which leaves 3 segments.
  const auto media = HlsPlaylist::parse(
      "#EXTM3U\n#EXT-X-DISCONTINUITY\n#EXTINF:4.0,\ns0.ts\n#EXTINF:bad,\ns1.ts\n#EXTINF:2.5,\n"
      "#EXT-X-DISCONTINUITY\ns2.ts\nstray.ts\n#EXT-X-ENDLIST\n",
      kBase);
  ASSERT_EQ(media.segments().size(), 3u);
  EXPECT_EQ(media.segments()[1].duration, 0);
  EXPECT_EQ(media.segments()[2].address, "http://127.0.0.1:12345/cache/abc/s2.ts");
  EXPECT_TRUE(media.isEnded());
  EXPECT_TRUE(media.hasDiscontinuity());
  // A break before the first segment is no break.
  EXPECT_FALSE(HlsPlaylist::parse("#EXTM3U\n#EXT-X-DISCONTINUITY\n#EXTINF:4,\ns0.ts\n", kBase).hasDiscontinuity());
}

TEST(HlsPlaylistTest, TheAvailableLengthEndsAtTheFirstWithheldSegment) {
  struct Case {
    const char* name;
    std::string text;
    double length;
  };
  const std::string head = "#EXTM3U\r\n#EXT-X-TARGETDURATION:10\r\n";
  // In the second case a.ts gives 10. The "#PENDING" line stops the count, so c.ts's 9.5 is not
  // added. A plain comment, another tag or an EXTINF without an address withholds nothing and adds
  // nothing.
  const std::vector<Case> cases = {
      {"every segment there", head + "#EXTINF:10.0,\r\na.ts\r\n#EXTINF:9.5,\r\nb.ts\r\n#EXT-X-ENDLIST\r\n", 19.5},
      {"one withheld in between: those after it do not count",
       head + "#EXTINF:10.0,\r\na.ts\r\n#PENDINGk1#EXTINF:10.0,\r\n#k1\r\n#EXTINF:9.5,\r\nc.ts\r\n", 10},
      {"the first withheld", head + "#PENDINGk0#EXTINF:10.0,\r\n#k0\r\n#EXTINF:9.5,\r\nb.ts\r\n", 0},
      {"a plain comment withholds nothing", head + "#a comment\r\n#EXTINF:4,\r\na.ts\r\n#EXT-X-PROGRAM-DATE-TIME:x\r\n",
       4},
      {"an EXTINF line without its address", head + "#EXTINF:4,\r\na.ts\r\n#EXTINF:6,\r\n", 4},
      {"no segment yet", head, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(HlsPlaylist::parse(c.text, kBase).availableLength(), c.length) << c.name;
}

TEST(HlsPlaylistTest, ASecondFallsInTheSegmentThatHoldsIt) {
  const auto media = HlsPlaylist::parse("#EXTM3U\n#EXTINF:4,\na.ts\n#EXTINF:4,\nb.ts\n#EXTINF:2,\nc.ts\n", kBase);
  const std::vector<std::tuple<double, size_t, double>> cases = {
      {0, 0, 0}, {3.99, 0, 0}, {4, 1, 4}, {9.5, 2, 8}, {60, 2, 8}};
  for (const auto& [seconds, segment, start] : cases) {
    const auto position = media.positionOf(seconds);
    EXPECT_EQ(position.segment, segment) << seconds;
    EXPECT_EQ(position.start, start) << seconds;
  }
}

}  // namespace
