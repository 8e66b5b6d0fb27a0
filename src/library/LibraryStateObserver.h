#pragma once

#include <cstddef>

// What the library tab hears from its LibraryState, on the main thread, each time after the state
// has taken the change in. Row indexes are into the state's rows as they are when told.
class LibraryStateObserver {
 public:
  // Why a row left: its download finished, or a person moved it to the finished list or deleted it.
  enum class RowExit { Finished, Dismissed };

  virtual ~LibraryStateObserver() = default;
  // The rows are no longer the ones told before: every row is new.
  virtual void rowsDidReset() = 0;
  // The row at the index left and nothing else changed; the rows after it moved up by one.
  virtual void rowWasRemoved(size_t row, RowExit exit) = 0;
  // The row at the index holds a new record of the same video.
  virtual void rowDidChange(size_t row) = 0;
  // The size line or the speed.
  virtual void summaryDidChange() = 0;
  virtual void badgeDidChange() = 0;
};
