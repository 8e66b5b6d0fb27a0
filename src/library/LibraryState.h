#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/VideoCached.h"
#include "library/LibraryStateObserver.h"

class DownloadControl;

// What the library tab shows, without its views: the rows of the chosen list (unfinished or
// finished episodes) read from the download database with the download manager's live state over
// them, the size line, the download speed and the badge of finishes not yet seen in the finished
// list.
//
// It keeps the rows its observer was told of, so every change comes as the one row that changed or
// left, or as a reset when the rows read anew are other rows: the table never applies a removal
// that does not add up. A progress report updates its row where it stands; the database is read
// whole only when the rows themselves may have changed.
//
// Main thread only: every call, and every call to its observer (held weakly, told after each
// change), happens on the main loop.
class LibraryState {
 public:
  enum class List { Unfinished, Finished };

  explicit LibraryState(std::shared_ptr<DownloadControl> manager);

  void setObserver(std::weak_ptr<LibraryStateObserver> observer) { observer_ = std::move(observer); }

  List list() const { return list_; }
  const std::vector<std::shared_ptr<VideoCached>>& rows() const { return rows_; }
  // Null outside the rows.
  std::shared_ptr<VideoCached> rowAt(long row) const;
  std::optional<size_t> rowOfKey(const std::string& key) const;
  std::shared_ptr<VideoCached> recordOfKey(const std::string& key) const;

  // Reads the list's rows; the finished list clears the badge.
  void showList(List list);
  // Reads the rows again and resets them, changed or not.
  void reload();
  // Reads the rows again; a reset when they are other rows than before.
  void refresh();
  // Reads the rows again after the video left the list: its row goes when that is the only change.
  void videoLeft(const std::string& key, LibraryStateObserver::RowExit exit);
  // Its download reported bytes: the row takes its sizes from the database and every row the
  // manager's live state, each row that changed told; when the list holds other videos now, the
  // rows are read again.
  void videoProgressed(const std::string& key);
  // Its download was paused, resumed or queued: the row takes the manager's live state.
  void videoStateChanged(const std::string& key);
  // A video finished while the finished list was not looked at.
  void countFinish();

  // "共N个视频，已占用SIZE": the rows and the sum of their whole cached kilobytes.
  std::string sizeLine() const;
  // While a row is downloading; the speed then is the last one measured at 1 KB/s or more.
  bool showsSpeed() const { return showsSpeed_; }
  const std::string& speed() const { return speed_; }
  bool showsBadge() const { return unseenFinishes_ > 0; }
  std::string badgeText() const;

  // The video key a row is known by.
  static std::string keyOf(const VideoCached& video);
  // The speed text for an average bandwidth in bytes per second; nothing below 1 KB/s.
  static std::optional<std::string> speedText(uint64_t averageBytesPerSecond);

 private:
  // A video whose row may go on its own.
  struct Leaving {
    const std::string& key;
    LibraryStateObserver::RowExit exit;
  };

  template <class Call>
  void tell(Call call) const;
  bool showsFinished() const { return list_ == List::Finished; }
  void read();
  // Whether the video's live state differs from what it held.
  bool takeLiveState(VideoCached& video) const;
  void takeSizes(VideoCached& video) const;
  // Reads the rows again and tells how they differ from the ones before.
  void readAndCompare(const std::optional<Leaving>& leaving);
  // Measures the speed again and tells the summary.
  void summaryChanged();

  std::shared_ptr<DownloadControl> manager_;
  std::weak_ptr<LibraryStateObserver> observer_;
  List list_ = List::Unfinished;
  std::vector<std::shared_ptr<VideoCached>> rows_;
  bool showsSpeed_ = false;
  std::string speed_;
  int64_t unseenFinishes_ = 0;
};
