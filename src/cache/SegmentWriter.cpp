#include "cache/SegmentWriter.h"

#include <memory>
#include <utility>

#include "cache/CacheFolder.h"
#include "cache/DiskSync.h"
#include "platform/foundation/AtomicFile.h"

// The operations use this object without holding it: its destructor waits for the one that runs
// and drops the others, so none outlives it.
SegmentWriter::~SegmentWriter() { settle(true); }

void SegmentWriter::write(const std::filesystem::path& folder, SegmentBatch::Segment segment, std::string body) {
  const auto size = static_cast<int64_t>(body.size());
  if (bytesWaiting_ + size > kMaxBytesWaiting) writes_.waitUntilAllOperationsAreFinished();
  bytesWaiting_ += size;
  writes_.addOperationWithBlock([this, folder, segment = std::move(segment), body = std::move(body)]() mutable {
    const auto path = CacheFolder::segmentPath(folder, segment.key);
    if (AtomicFile::write(path, body)) {
      // Its writeback starts now, so the commit's sync has little left to wait for.
      DiskSync::startWriteback(path);
      batch_.add(std::move(segment));
    } else {
      writeFailed_ = true;
    }
    bytesWaiting_ -= static_cast<int64_t>(body.size());
  });
}

void SegmentWriter::commit(SegmentBatch::Episode episode, bool finishes, Committed committed) {
  writes_.addOperationWithBlock([this, episode = std::move(episode), finishes, committed = std::move(committed)] {
    auto batch = std::make_shared<SegmentBatch>(std::exchange(batch_, SegmentBatch()));
    const bool ends = finishes && !writeFailed_;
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
