/*
 * Exercises MediaPlaylist's parse of a media playlist into segments, each pairing its EXTINF line
 * with a resolved address. The address is the first later line that is neither blank nor a tag.
 * Lines split on LF, so a CR stays on the EXTINF text but is trimmed from the address. Playlists
 * that cannot be replayed faithfully get a Refusal other than None: those without an end tag,
 * encrypted ones, ones with an initialisation section or byte ranges, and ones with an
 * unrequestable address.
 */
#include "download/MediaPlaylist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A relative line resolves into "/v/", and a line starting with "/" resolves to the host's root.
const std::string kBase = "http://cdn.example.com/v/index.m3u8";

TEST(MediaPlaylistTest, AnAddressIsTheNextLineThatIsNeitherBlankNorATag) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> extinfs;
    std::vector<std::string> addresses;
  };
  // In the EXTINF case, "#EXTINF:3," is followed by another EXTINF and so gets no address. The
  // trailing EXTINF before the end tag gets none either, so only one segment remains.
  const Case cases[] = {
      {"LF", "#EXTM3U\n#EXTINF:10,\n1.ts\n#EXTINF:9,\n/abs/2.ts\n#EXT-X-ENDLIST\n",
       {"#EXTINF:10,", "#EXTINF:9,"},
       {"http://cdn.example.com/v/1.ts", "http://cdn.example.com/abs/2.ts"}},
      {"CR LF: the CR stays on the EXTINF line, not on the address",
       "#EXTM3U\r\n#EXTINF:10,\r\n1.ts\r\n#EXT-X-ENDLIST\r\n", {"#EXTINF:10,\r"}, {"http://cdn.example.com/v/1.ts"}},
      {"tags and blank lines in between",
       "#EXTM3U\n#EXTINF:10,\n#EXT-X-PROGRAM-DATE-TIME:2020-01-01T00:00:00Z\n\n  \n1.ts\n"
       "#EXTINF:10,\r\n#EXT-X-DISCONTINUITY\r\n\r\nhttp://other.example.com/2.ts\r\n#EXT-X-ENDLIST\n",
       {"#EXTINF:10,", "#EXTINF:10,\r"},
       {"http://cdn.example.com/v/1.ts", "http://other.example.com/2.ts"}},
      {"byte order mark", "\xEF\xBB\xBF#EXTM3U\n#EXTINF:10,\n1.ts\n#EXT-X-ENDLIST", {"#EXTINF:10,"},
       {"http://cdn.example.com/v/1.ts"}},
      {"an EXTINF line without an address is no segment",
       "#EXTM3U\n#EXTINF:3,\n#EXTINF:10,\n1.ts\n#EXTINF:10,\n#EXT-X-ENDLIST\n", {"#EXTINF:10,"},
       {"http://cdn.example.com/v/1.ts"}},
      {"an address line without EXTINF is no segment", "#EXTM3U\nstray.ts\n#EXT-X-ENDLIST\n", {}, {}},
  };
  for (const auto& c : cases) {
    const MediaPlaylist playlist(c.text, kBase);
    std::vector<std::string> extinfs;
    std::vector<std::string> addresses;
    for (const auto& segment : playlist.segments()) {
      extinfs.push_back(segment.extinf);
      addresses.push_back(segment.address);
    }
    EXPECT_EQ(extinfs, c.extinfs) << c.name;
    EXPECT_EQ(addresses, c.addresses) << c.name;
    // Dropped EXTINF lines and stray address lines never refuse the playlist.
    EXPECT_EQ(playlist.refusal(), MediaPlaylist::Refusal::None) << c.name;
  }
}

TEST(MediaPlaylistTest, PlaylistsACopyCannotPlayFaithfullyAreRefused) {
  using Refusal = MediaPlaylist::Refusal;
  struct Case {
    const char* name;
    std::string tags;  // between the header and the one segment
    std::string end;
    Refusal refusal;
  };
  const Case cases[] = {
      {"plain", "", "#EXT-X-ENDLIST\n", Refusal::None},
      {"end tag with CR LF", "", "#EXT-X-ENDLIST\r\n", Refusal::None},
      {"key with METHOD=NONE", "#EXT-X-KEY:METHOD=NONE\n", "#EXT-X-ENDLIST\n", Refusal::None},
      {"live", "", "", Refusal::Unended},
      {"event", "#EXT-X-PLAYLIST-TYPE:EVENT\n", "", Refusal::Unended},
      {"AES-128", "#EXT-X-KEY:METHOD=AES-128,URI=\"k.key\"\n", "#EXT-X-ENDLIST\n", Refusal::Encrypted},
      {"sample AES, METHOD not first", "#EXT-X-KEY:URI=\"k.key\",METHOD=SAMPLE-AES\r\n", "#EXT-X-ENDLIST\n",
       Refusal::Encrypted},
      {"initialisation section", "#EXT-X-MAP:URI=\"init.mp4\"\n", "#EXT-X-ENDLIST\n",
       Refusal::InitialisationSection},
      {"byte range", "#EXT-X-BYTERANGE:1000@0\n", "#EXT-X-ENDLIST\n", Refusal::ByteRanges},
  };
  for (const auto& c : cases) {
    // The same one-segment playlist is built for every case. Leaving out the end tag gives
    // Unended, and so does an EVENT type. A key with METHOD=NONE is no encryption, wherever METHOD
    // stands among the attributes.
    const std::string text = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n" + c.tags + "#EXTINF:10,\n1.ts\n" + c.end;
    EXPECT_EQ(MediaPlaylist(text, kBase).refusal(), c.refusal) << c.name;
  }
}

TEST(MediaPlaylistTest, AddressLinesAreTrimmedAndUnrequestableOnesRefuseTheCopy) {
  struct Case {
    const char* line;
    const char* address;  // nothing: the playlist is refused
  };
  // A protocol-relative line takes the base's http scheme. A space inside a line or an ftp scheme
  // makes the address unrequestable.
  const Case cases[] = {
      {"1.ts  \r", "http://cdn.example.com/v/1.ts"},
      {"\t 1.ts", "http://cdn.example.com/v/1.ts"},
      {"//media.example.com/1.ts", "http://media.example.com/1.ts"},
      {"a b.ts", nullptr},
      {"ftp://media.example.com/1.ts", nullptr},
  };
  for (const auto& c : cases) {
    // There is no #EXTM3U header here, and the playlist is still parsed.
    const MediaPlaylist playlist(std::string("#EXTINF:0.5,\n") + c.line + "\n#EXT-X-ENDLIST\n", kBase);
    // An unrequestable line still yields its segment; the refusal marks the whole playlist instead
    // of dropping the line.
    ASSERT_EQ(playlist.segments().size(), 1u) << c.line;
    if (!c.address) {
      EXPECT_EQ(playlist.refusal(), MediaPlaylist::Refusal::Unrequestable) << c.line;
      continue;
    }
    EXPECT_EQ(playlist.refusal(), MediaPlaylist::Refusal::None) << c.line;
    EXPECT_EQ(playlist.segments()[0].address, c.address) << c.line;
  }
}

}  // namespace
