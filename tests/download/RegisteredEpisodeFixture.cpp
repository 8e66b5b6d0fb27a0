/*
 * Builds the state of an episode whose segments are registered but not yet fetched. It opens a
 * fresh database, creates the episode folder, writes the local playlist in pending form, and
 * registers one row per segment under kVideoKey.
 */
#include "RegisteredEpisodeFixture.h"

#include <iterator>

#include "core/store/SqliteHandle.h"
#include "download/CacheFolder.h"
#include "download/LocalPlaylist.h"
#include "download/MediaPlaylist.h"

void RegisteredEpisodeFixture::SetUp() {
  ASSERT_TRUE(SqliteHandle::initDatabase());
  episode.folder = *CacheFolder::createEpisodeFolder(episode.site, episode.videoid, episode.number);
  const MediaPlaylist playlist("#EXTM3U\n#EXTINF:10,\n0.ts\n#EXTINF:10,\n1.ts\n#EXTINF:10,\n2.ts\n#EXT-X-ENDLIST\n",
                               "http://cdn.example.com/v/index.m3u8");
  ASSERT_TRUE(LocalPlaylist::write(episode.folder, LocalPlaylist::pendingForm(playlist)));
  std::vector<std::string> urls;
  for (const auto& segment : playlist.segments()) {
    urls.push_back(segment.address);
    // A size of 0 means no file has been written yet; subclasses set the size when they write one.
    segments.push_back({segment.address, segment.key, 0});
  }
  // Rows are registered after the playlist is written, so every row's segment already has a
  // pending line.
  ASSERT_TRUE(SqliteHandle::cachedTs(urls, kVideoKey));
}

void RegisteredEpisodeFixture::TearDown() { SqliteHandle::closeDatabase(); }

std::vector<int64_t> RegisteredEpisodeFixture::statuses() const {
  std::vector<int64_t> result;
  // Statuses follow the order in which tsByM3u8Md5 returns the rows.
  for (const auto& row : SqliteHandle::tsByM3u8Md5(kVideoKey)) result.push_back(integerValue(row.at("status")));
  return result;
}

std::string RegisteredEpisodeFixture::playlist() const { return readFile(CacheFolder::playlistPath(episode.folder)); }
