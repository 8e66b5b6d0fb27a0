/*
 * Checks that CacheFolder::episodeFolder builds documents/http/site/id/number without creating it.
 * It refuses an empty, ".", "..", slash-bearing or NUL-bearing component in any of the three
 * places, yet accepts names that only contain dots.
 */
#include "cache/CacheFolder.h"

#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace {

TEST(CacheFolderTest, EpisodeFolderLivesUnderTheCacheRootOnlyForSafeComponents) {
  TempHome home;
  EXPECT_EQ(CacheFolder::episodeFolder("qq", "123", "5"), home.documents() / "http/qq/123/5");
  EXPECT_FALSE(std::filesystem::exists(home.documents() / "http/qq"));

  const std::string unsafe[] = {"", ".", "..", "a/b", std::string("a\0b", 3)};
  for (const auto& component : unsafe) {
    EXPECT_FALSE(CacheFolder::episodeFolder(component, "123", "5")) << component;
    EXPECT_FALSE(CacheFolder::episodeFolder("qq", component, "5")) << component;
    EXPECT_FALSE(CacheFolder::createEpisodeFolder("qq", "123", component)) << component;
  }
  EXPECT_TRUE(CacheFolder::episodeFolder("..x", "id.with.dots", "1"));
}

}  // namespace
