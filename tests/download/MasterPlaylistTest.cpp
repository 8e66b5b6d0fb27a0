/*
 * Checks that MasterPlaylist::choose flags a text as a master and picks the variant with the
 * greatest BANDWIDTH. The pick takes the first on a tie and never takes 0, and holds whatever the
 * attribute order, line endings or leading byte order mark. A relative variant resolves against
 * the master's address. It also checks whether an audio rendition with its own URI is reported as
 * separate.
 */
#include "download/MasterPlaylist.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(MasterPlaylistTest, PicksTheHighestBandwidthWhateverTheLineShape) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> expected;
  };
  const std::string master = "http://cdn.example.com/m/master.m3u8?sig=1";
  const Case cases[] = {
      {"second is higher",
       "#EXTM3U\r\n#EXT-X-STREAM-INF:PROGRAM-ID=1,BANDWIDTH=800000\r\nhttp://a/low.m3u8\r\n"
       "#EXT-X-STREAM-INF:PROGRAM-ID=1,BANDWIDTH=1500000\r\nhttp://a/high.m3u8\r\n",
       "http://a/high.m3u8"},
      {"equal maxima pick the first",
       "#EXT-X-STREAM-INF:PROGRAM-ID=1,BANDWIDTH=1500000\r\nhttp://a/first.m3u8\r\n"
       "#EXT-X-STREAM-INF:PROGRAM-ID=1,BANDWIDTH=1500000\r\nhttp://a/second.m3u8\r\n",
       "http://a/first.m3u8"},
      {"other attribute order, average bandwidth ignored",
       "#EXT-X-STREAM-INF:AVERAGE-BANDWIDTH=9000000,BANDWIDTH=700000,RESOLUTION=640x360\r\nhttp://a/one.m3u8\r\n"
       "#EXT-X-STREAM-INF:RESOLUTION=1280x720,BANDWIDTH=900000\r\nhttp://a/two.m3u8\r\n",
       "http://a/two.m3u8"},
      {"LF line ends",
       "#EXTM3U\n#EXT-X-STREAM-INF:PROGRAM-ID=1,BANDWIDTH=800000\nhttp://a/low.m3u8\n"
       "#EXT-X-STREAM-INF:PROGRAM-ID=1,BANDWIDTH=1500000\nhttp://a/high.m3u8\n",
       "http://a/high.m3u8"},
      {"relative variant resolved like a segment",
       "#EXT-X-STREAM-INF:BANDWIDTH=500000\nhd/index.m3u8\n", "http://cdn.example.com/m/hd/index.m3u8"},
      {"byte order mark before the first stream",
       "\xEF\xBB\xBF#EXT-X-STREAM-INF:BANDWIDTH=500000\nhttp://a/bom.m3u8\n", "http://a/bom.m3u8"},
      {"bandwidth 0 is never picked", "#EXT-X-STREAM-INF:PROGRAM-ID=1,BANDWIDTH=0\r\nhttp://a/zero.m3u8\r\n",
       std::nullopt},
  };
  for (const auto& c : cases) {
    const auto choice = MasterPlaylist::choose(c.text, master);
    // isMaster holds even when no variant is picked, as in the bandwidth 0 case, so a master
    // without a usable stream is still told apart from a media playlist.
    EXPECT_TRUE(choice.isMaster) << c.name;
    EXPECT_EQ(choice.variant, c.expected) << c.name;
  }
  // A text with EXTINF lines and no stream tag is no master.
  EXPECT_FALSE(MasterPlaylist::choose("#EXTM3U\n#EXTINF:10,\n1.ts\n", master).isMaster);
  // Blank lines before a stream's address, and spaces around it.
  const auto spaced = MasterPlaylist::choose("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n\n \r\n hi.m3u8 \r\n", master);
  // A BANDWIDTH of 1 is enough to be picked, and the trimmed line resolves like the relative case
  // above.
  EXPECT_EQ(spaced.variant, "http://cdn.example.com/m/hi.m3u8");
}

TEST(MasterPlaylistTest, SeparateAudioIsNoticedAndOtherRenditionsAreNot) {
  struct Case {
    const char* name;
    const char* media;
    bool separate;
  };
  // Only an AUDIO rendition that names a URI counts as separate: subtitles with a URI, captions,
  // and audio carried in the variant do not.
  const Case cases[] = {
      {"audio elsewhere", "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"en\",URI=\"audio/en.m3u8\"\r\n", true},
      {"URI first", "#EXT-X-MEDIA:URI=\"audio/fr.m3u8\",TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"fr\"\n", true},
      {"subtitles", "#EXT-X-MEDIA:URI=\"subs/en.m3u8\",TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"en\"\n", false},
      {"captions", "#EXT-X-MEDIA:TYPE=CLOSED-CAPTIONS,GROUP-ID=\"c\",NAME=\"en\",INSTREAM-ID=\"CC1\"\n", false},
      {"audio in the variant", "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"en\",DEFAULT=YES\n", false},
      {"no renditions", "", false},
  };
  for (const auto& c : cases) {
    // Each case's rendition line sits between the header and one stream, so that line is the only
    // difference between cases.
    const std::string text = std::string("#EXTM3U\n") + c.media + "#EXT-X-STREAM-INF:BANDWIDTH=800000\nlow.m3u8\n";
    EXPECT_EQ(MasterPlaylist::choose(text, "http://a/m.m3u8").separateRenditions, c.separate) << c.name;
  }
}

}  // namespace
