#pragma once

#include <optional>
#include <string>

// What the title detail screen hears from its TitleDetailState, on the main thread, each time after
// the state has taken the change in.
class TitleDetailObserver {
 public:
  virtual ~TitleDetailObserver() = default;
  // The detail reply came: the state is loaded, or failed.
  virtual void replyDidChange() = 0;
  // Another source was chosen, with its first range.
  virtual void sourceDidChange() = 0;
  virtual void rangeDidChange() = 0;
  virtual void favoriteDidChange() = 0;
  // A favourite tap whose change could not be saved: the state is as it was; the text says so.
  virtual void favoriteDidFail(const std::string& text) = 0;
  // A cache job is starting: the episode's page is sniffed or the job goes to the download manager.
  virtual void cacheDidStart() = 0;
  // The job was queued (no error), or the text that says why not.
  virtual void cacheDidFinish(const std::optional<std::string>& error) = 0;
};
