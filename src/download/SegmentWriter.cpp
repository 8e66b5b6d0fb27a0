/*
 * Passes adopted segments through two queues: checks run on the writer queue, and batch commits
 * run on the commit queue, so fetching never waits on a batch's sync. A segment already known to
 * be media waits in arrived_ under the mutex. The next operation queued takes it with
 * takeArrived() and adds it to the batch with keep(). A commit swaps the writer's batch for an
 * empty one and hands it to the commit queue, so each commit holds exactly the segments adopted
 * before it.
 */
#include "download/SegmentWriter.h"

#include <memory>
#include <system_error>
#include <utility>

#include "download/CacheFolder.h"
#include "download/SegmentMedia.h"

// The operations use this object without holding it: its destructor waits for the one that runs
// and drops the others, so none outlives it.
SegmentWriter::~SegmentWriter() { settle(true); }

void SegmentWriter::adopt(const std::filesystem::path& folder, SegmentBatch::Segment segment, std::optional<bool> media,
                          bool transportStream) {
  // A body already checked as media gets no operation of its own: it rides with the next one
  // queued.
  if (media.value_or(false)) {
    MutexLock lock(mutex_);
    arrived_.push_back(std::move(segment));
    return;
  }
  writes_.addOperationWithBlock(
      [this, earlier = takeArrived(), folder, segment = std::move(segment), media, transportStream]() mutable {
        writerThread_.assertCurrent();
        keep(std::move(earlier));
        const auto path = CacheFolder::segmentPath(folder, segment.key);
        // A file refused here (or that cannot be read) is removed, and refused_ stays set, so no
        // later finishing commit of this writer ends the playlist.
        if (!media && SegmentMedia::isMedia(path, transportStream)) {
          batch_.add(std::move(segment));
          return;
        }
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        refused_ = true;
      });
}

void SegmentWriter::commit(SegmentBatch::Episode episode, bool finishes, Committed committed) {
  writes_.addOperationWithBlock([this, earlier = takeArrived(), episode = std::move(episode), finishes,
                                 committed = std::move(committed)]() mutable {
    writerThread_.assertCurrent();
    keep(std::move(earlier));
    // Segments adopted after this point go to the fresh batch and the next commit.
    auto batch = std::make_shared<SegmentBatch>(std::exchange(batch_, SegmentBatch()));
    // For example, with finishes true after one refused segment, ends is false and the playlist
    // gets no end tag.
    const bool ends = finishes && !refused_;
    commits_.addOperationWithBlock([batch, episode, ends, committed] { committed(batch->commit(episode, ends)); });
  });
}

void SegmentWriter::settle(bool dropQueued) {
  // The writer first: what it runs may still queue a commit.
  if (dropQueued) {
    writes_.cancelAllOperations();
    // Arrived segments only ride with queued operations, so dropping those drops these too.
    takeArrived();
  }
  writes_.waitUntilAllOperationsAreFinished();
  if (dropQueued) commits_.cancelAllOperations();
  commits_.waitUntilAllOperationsAreFinished();
}

std::vector<SegmentBatch::Segment> SegmentWriter::takeArrived() {
  MutexLock lock(mutex_);
  return std::exchange(arrived_, {});
}

void SegmentWriter::keep(std::vector<SegmentBatch::Segment> segments) {
  for (auto& segment : segments) batch_.add(std::move(segment));
}
