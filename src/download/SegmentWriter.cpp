#include "download/SegmentWriter.h"

#include <memory>
#include <system_error>
#include <utility>

#include "download/CacheFolder.h"
#include "download/DiskSync.h"
#include "download/SegmentMedia.h"

// The operations use this object without holding it: its destructor waits for the one that runs
// and drops the others, so none outlives it.
SegmentWriter::~SegmentWriter() { settle(true); }

void SegmentWriter::adopt(const std::filesystem::path& folder, SegmentBatch::Segment segment, bool transportStream) {
  writes_.addOperationWithBlock([this, folder, segment = std::move(segment), transportStream]() mutable {
    writerThread_.assertCurrent();
    const auto path = CacheFolder::segmentPath(folder, segment.key);
    if (SegmentMedia::isMedia(path, transportStream)) {
      // Its writeback starts now, so the commit's sync has little left to wait for.
      DiskSync::startWriteback(path);
      batch_.add(std::move(segment));
      return;
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    refused_ = true;
  });
}

void SegmentWriter::commit(SegmentBatch::Episode episode, bool finishes, Committed committed) {
  writes_.addOperationWithBlock([this, episode = std::move(episode), finishes, committed = std::move(committed)] {
    writerThread_.assertCurrent();
    auto batch = std::make_shared<SegmentBatch>(std::exchange(batch_, SegmentBatch()));
    const bool ends = finishes && !refused_;
    commits_.addOperationWithBlock([batch, episode, ends, committed] { committed(batch->commit(episode, ends)); });
  });
}

void SegmentWriter::settle(bool dropQueued) {
  // The writer first: what it runs may still queue a commit.
  if (dropQueued) writes_.cancelAllOperations();
  writes_.waitUntilAllOperationsAreFinished();
  if (dropQueued) commits_.cancelAllOperations();
  commits_.waitUntilAllOperationsAreFinished();
}
