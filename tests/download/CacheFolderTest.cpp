#include "download/CacheFolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/net/LoopbackFileServer.h"
#include "support/RawHttp.h"
#include "support/TempHome.h"

namespace {

TEST(CacheFolderTest, EpisodeFolderLivesUnderTheCacheRootOnlyForSafeComponents) {
  TempHome home;
  EXPECT_EQ(CacheFolder::episodeFolder("qq", "123", "5"), home.documents() / "http/qq/123/5");
  EXPECT_FALSE(std::filesystem::exists(home.documents() / "http/qq"));

  // Control characters too: a name with CR or LF would be cached and never served back.
  const std::string unsafe[] = {"", ".", "..", "a/b", std::string("a\0b", 3), "a\rb", "a\n", "\tb", "a\x7f"};
  for (const auto& component : unsafe) {
    EXPECT_FALSE(CacheFolder::episodeFolder(component, "123", "5")) << component;
    EXPECT_FALSE(CacheFolder::episodeFolder("qq", component, "5")) << component;
    EXPECT_FALSE(CacheFolder::createEpisodeFolder("qq", "123", component)) << component;
  }
  EXPECT_TRUE(CacheFolder::episodeFolder("..x", "id.with.dots", "1"));
}

// Folder names as the backend may send them, and the path the local playlist names them by.
struct AwkwardEpisode {
  std::string site;
  std::string videoid;
  std::string number;
  std::string encodedFolder;
};

const AwkwardEpisode kAwkwardEpisodes[] = {
    {"a b#c?d", "id 7", "3", "/a%20b%23c%3Fd/id%207/3/"},
    {"100%", "片名", "12", "/100%25/%E7%89%87%E5%90%8D/12/"},
    {"a&b=c+d", "x:y@z", "1", "/a&b=c+d/x%3Ay%40z/1/"},
    {"!$'()*,;", "~-._", "2", "/!$'()*,;/~-._/2/"},
};

TEST(CacheFolderTest, LoopbackAddressEncodesEachPathComponent) {
  const std::string key = CacheFolder::segmentKey("http://cdn.example.com/0.ts");
  for (const auto& episode : kAwkwardEpisodes) {
    EXPECT_EQ(CacheFolder::loopbackAddress(episode.site, episode.videoid, episode.number, key),
              CacheFolder::loopbackBase() + episode.encodedFolder + key + ".ts")
        << episode.site;
  }
}

// A player asks the loopback server for exactly the address line; the segment in the folder the
// names make must come back.
TEST(CacheFolderTest, TheLoopbackServerServesASegmentAtItsAddress) {
  TempHome home;
  LoopbackFileServer server;
  server.setPort(0);
  server.setDocumentRoot(CacheFolder::cacheRoot());
  ASSERT_TRUE(server.start());

  const std::string key = CacheFolder::segmentKey("http://cdn.example.com/0.ts");
  for (const auto& episode : kAwkwardEpisodes) {
    const auto folder = CacheFolder::createEpisodeFolder(episode.site, episode.videoid, episode.number);
    ASSERT_TRUE(folder) << episode.site;
    std::ofstream(CacheFolder::segmentPath(*folder, key), std::ios::binary) << "segment of " << episode.site;

    const std::string address = CacheFolder::loopbackAddress(episode.site, episode.videoid, episode.number, key);
    ASSERT_EQ(address.rfind(CacheFolder::loopbackBase(), 0), 0u);
    const std::string reply = RawHttp::get(server.listeningPort(), address.substr(CacheFolder::loopbackBase().size()));
    EXPECT_EQ(RawHttp::statusOf(reply), 200) << address;
    EXPECT_EQ(RawHttp::bodyOf(reply), "segment of " + episode.site) << address;
  }
}

}  // namespace
