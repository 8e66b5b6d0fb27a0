#include "download/SegmentBatch.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "core/store/SqliteHandle.h"
#include "download/CacheFolder.h"
#include "download/DiskSync.h"
#include "download/LocalPlaylist.h"

SegmentBatch::Result SegmentBatch::commit(const Episode& episode, bool finishes) {
  const std::vector<Segment> segments = std::move(segments_);
  segments_.clear();

  // Writeback of each file began when it was written, so this mostly waits for what is under way,
  // with one flush of the disk's cache for the files and the playlist's new text together.
  const auto sync = [&episode](const std::filesystem::path&) { return DiskSync::syncFileSystem(episode.folder); };
  const auto playlist = LocalPlaylist::read(episode.folder);
  if (!playlist) {
    if (sync({})) return markDone(episode, segments);
    return failure("cannot sync the segments");
  }
  LocalPlaylist::DoneAddresses done;
  for (const auto& segment : segments) {
    done.emplace(segment.key, CacheFolder::loopbackAddress(episode.site, episode.videoid, episode.number, segment.key));
  }
  auto text = LocalPlaylist::doneRewrite(*playlist, done);
  if (finishes) text = LocalPlaylist::finishRewrite(std::move(text));
  if (!LocalPlaylist::write(episode.folder, text, sync)) {
    return failure("cannot sync the segments or rewrite the playlist");
  }
  return markDone(episode, segments);
}

SegmentBatch::Result SegmentBatch::markDone(const Episode& episode, const std::vector<Segment>& segments) {
  std::vector<std::pair<std::string, int64_t>> rows;
  for (const auto& segment : segments) rows.emplace_back(segment.key, segment.size);
  // SQLite's own error is not errno: the step alone says what failed.
  if (!SqliteHandle::updateTs(episode.videoKey, rows)) return {{}, "cannot mark the segments done in the download database"};
  Result result;
  for (const auto& segment : segments) result.urls.push_back(segment.url);
  return result;
}

SegmentBatch::Result SegmentBatch::failure(const std::string& step) { return {{}, step + ": " + std::strerror(errno)}; }
