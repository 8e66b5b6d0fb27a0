/*
 * Checks that CacheLeftovers::removeUnknownEpisodes keeps only the episode folders whose key is in
 * the set it is given. It deletes every other folder with its files, removes site folders it
 * leaves empty, and logs the paths it removes. An empty set leaves the cache root empty.
 */
#include "download/CacheLeftovers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/util/CommonFunction.h"
#include "download/CacheFolder.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

namespace {

// The playlist file gives each folder content, so the test can tell a folder kept whole from one
// removed.
std::filesystem::path episodeWithAFile(const std::string& site, const std::string& videoid, const std::string& number) {
  const auto folder = CacheFolder::createEpisodeFolder(site, videoid, number);
  EXPECT_TRUE(folder);
  std::ofstream(*folder / "playlist.m3u8") << "#EXTM3U\n";
  return *folder;
}

// Folders the database does not know (an add cut short, a database started afresh) go with their
// files; the known ones stay whole.
TEST(CacheLeftoversTest, OnlyTheEpisodesTheDatabaseKnowsStay) {
  const TempHome home;
  const auto known = episodeWithAFile("a", "7", "1");
  const auto sameTitle = episodeWithAFile("a", "7", "2");
  const auto otherSite = episodeWithAFile("b", "8", "1");
  const LogCapture log;
  // The key is built from videoid, site and number in that order, so it matches only the
  // "a"/"7"/"1" folder.
  CacheLeftovers::removeUnknownEpisodes({CommonFunction::m3u8MD5("7", "a", "1")});
  EXPECT_TRUE(std::filesystem::exists(known / "playlist.m3u8"));
  EXPECT_FALSE(std::filesystem::exists(sameTitle));
  EXPECT_FALSE(std::filesystem::exists(CacheFolder::cacheRoot() / "b")) << "emptied site folders go too";
  EXPECT_TRUE(log.contains(otherSite.string()));

  // No known keys: every remaining folder goes.
  CacheLeftovers::removeUnknownEpisodes({});
  EXPECT_TRUE(std::filesystem::is_empty(CacheFolder::cacheRoot()));
}

}  // namespace
