#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "download/SegmentBatch.h"
#include "platform/dispatch/OperationQueue.h"
#include "platform/foundation/Mutex.h"
#include "platform/foundation/ThreadRole.h"

// Stores an episode's segments off the main loop: the files the HTTP client has put in the folder
// are committed as a batch on a commit thread, so that fetching never waits for a batch's sync. A
// segment whose body was checked as it arrived costs no hand-over of its own: it joins the next
// operation queued. One whose body must be read (a resumed reply) is checked on a writer thread.
// A commit takes exactly the segments adopted before it was asked for, in that order. No body
// passes through memory: a segment of any size costs the writer one buffer at most.
//
// The files' data is left to the commit's sync of the file system, whose writeback runs in the
// kernel's flusher threads: starting it per file here cost this process about as much processor
// time as fetching the file.
class SegmentWriter {
 public:
  // Told on the commit thread what the commit did: the segments it marked done, or why none.
  using Committed = std::function<void(SegmentBatch::Result result)>;

  SegmentWriter() = default;
  // Drops what is queued and waits for what runs.
  ~SegmentWriter();
  SegmentWriter(const SegmentWriter&) = delete;
  SegmentWriter& operator=(const SegmentWriter&) = delete;

  // Takes the segment's file in the folder: kept for the next commit when it is media, removed
  // otherwise and left out of the commits, its row pending. `media` is what a check of the body as
  // it arrived found; without it the file is read (SegmentMedia), as MPEG-TS when `transportStream`.
  void adopt(const std::filesystem::path& folder, SegmentBatch::Segment segment, std::optional<bool> media,
             bool transportStream);
  // Queues a commit of the segments adopted since the last one. With `finishes`, they are the last
  // the episode lacks: their playlist rewrite then also ends the playlist, unless one was refused.
  void commit(SegmentBatch::Episode episode, bool finishes, Committed committed);
  // Returns once nothing is queued or running; with `dropQueued`, what is queued is dropped first,
  // with the segments adopted and not yet queued.
  void settle(bool dropQueued);

 private:
  // The media segments adopted since the last operation was queued, handed over to go with it.
  std::vector<SegmentBatch::Segment> takeArrived();
  // Writer thread: adds segments handed over to the batch, in order.
  void keep(std::vector<SegmentBatch::Segment> segments) REQUIRES(writerThread_);

  Mutex mutex_;
  std::vector<SegmentBatch::Segment> arrived_ GUARDED_BY(mutex_);
  // Declared in the order that destroys the writer's queue first: its operations hand over to the
  // commit queue and touch the batch, so they must all have ended before those go.
  ThreadRole writerThread_;  // the thread of writes_
  SegmentBatch batch_ GUARDED_BY(writerThread_);
  bool refused_ GUARDED_BY(writerThread_) = false;  // some segment was refused
  OperationQueue commits_;
  OperationQueue writes_;
};
