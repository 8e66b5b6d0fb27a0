#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "download/SegmentBatch.h"
#include "platform/dispatch/OperationQueue.h"
#include "platform/foundation/ThreadRole.h"

// Stores an episode's segments off the main loop: each file the HTTP client has put in the folder
// is checked and its writeback started on a writer thread of its own, and the files kept are
// committed as a batch on a commit thread, so that fetching waits neither for a file's check nor
// for a batch's sync. A commit takes exactly the segments adopted before it was asked for, in
// that order. No body passes through memory: a segment of any size costs the writer one buffer.
class SegmentWriter {
 public:
  // Told on the commit thread the addresses of the segments the commit marked done.
  using Committed = std::function<void(std::vector<std::string> urls)>;

  SegmentWriter() = default;
  // Drops what is queued and waits for what runs.
  ~SegmentWriter();
  SegmentWriter(const SegmentWriter&) = delete;
  SegmentWriter& operator=(const SegmentWriter&) = delete;

  // Queues the check of the segment's file in the folder (SegmentMedia): kept for the next commit
  // when it is media, removed otherwise and left out of the commits, its row pending.
  void adopt(const std::filesystem::path& folder, SegmentBatch::Segment segment, bool transportStream);
  // Queues a commit of the segments adopted since the last one. With `finishes`, they are the last
  // the episode lacks: their playlist rewrite then also ends the playlist, unless one was refused.
  void commit(SegmentBatch::Episode episode, bool finishes, Committed committed);
  // Returns once nothing is queued or running; with `dropQueued`, what is queued is dropped first.
  void settle(bool dropQueued);

 private:
  // Declared in the order that destroys the writer's queue first: its operations hand over to the
  // commit queue and touch the batch, so they must all have ended before those go.
  ThreadRole writerThread_;  // the thread of writes_
  SegmentBatch batch_ GUARDED_BY(writerThread_);
  bool refused_ GUARDED_BY(writerThread_) = false;  // some segment was refused
  OperationQueue commits_;
  OperationQueue writes_;
};
