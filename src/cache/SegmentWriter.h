#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cache/SegmentBatch.h"
#include "platform/dispatch/OperationQueue.h"

// Stores an episode's segments off the main loop: each body is written to its file on a writer
// thread of its own, and the files written are committed as a batch on a commit thread, so that
// fetching waits neither for a file's write nor for a batch's sync. A commit takes exactly the
// segments written before it was asked for, in that order.
class SegmentWriter {
 public:
  // Told on the commit thread the addresses of the segments the commit marked done.
  using Committed = std::function<void(std::vector<std::string> urls)>;

  // Bodies written no faster than they arrive wait in memory up to about this much; beyond it the
  // caller waits for the writer to catch up.
  static constexpr int64_t kMaxBytesWaiting = 16 * 1024 * 1024;

  SegmentWriter() = default;
  // Drops what is queued and waits for what runs.
  ~SegmentWriter();
  SegmentWriter(const SegmentWriter&) = delete;
  SegmentWriter& operator=(const SegmentWriter&) = delete;

  // Queues the body's write to the segment's file in the folder; a segment whose file cannot be
  // written is left out of the commits, its row pending.
  void write(const std::filesystem::path& folder, SegmentBatch::Segment segment, std::string body);
  // Queues a commit of the segments written since the last one. With `finishes`, they are the last
  // the episode lacks: their playlist rewrite then also ends the playlist, unless one was not written.
  void commit(SegmentBatch::Episode episode, bool finishes, Committed committed);
  // Returns once nothing is queued or running; with `dropQueued`, what is queued is dropped first.
  void settle(bool dropQueued);

 private:
  // Declared in the order that destroys the writer's queue first: its operations hand over to the
  // commit queue and touch the batch, so they must all have ended before those go.
  SegmentBatch batch_;  // writer thread only
  bool writeFailed_ = false;  // writer thread only: some segment could not be written
  std::atomic<int64_t> bytesWaiting_{0};
  OperationQueue commits_;
  OperationQueue writes_;
};
