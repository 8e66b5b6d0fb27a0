#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/EpisodeDecision.h"
#include "core/model/SiteInfo.h"
#include "core/model/VideoInfo.h"
#include "core/model/VideoPlay.h"
#include "core/net/RequestDelegate.h"
#include "download/AddDownloadDelegate.h"
#include "platform/foundation/Value.h"
#include "sniff/M3u8ParserDelegate.h"

class Communication;
class M3u8Parser;
class PlayerDelegate;
class PlayerInput;
class TitleDetailObserver;

// What the title detail screen knows and decides, without its views: the detail reply (loading,
// loaded, or failed and why), the chosen source and episode range, the watched marks, whether the
// title is a favourite, whether the rating prompt is due, what the player is handed, and the cache
// jobs (sniffing the episode's page first where the episode needs it). It sends the detail request
// and the favourite sync through its own backend client.
//
// Main thread only: every call, and every call to its observer (held weakly, told after each
// change), happens on the main loop. After cancel no reply or sniff reaches it.
class TitleDetailState : public RequestDelegate,
                         public AddDownloadDelegate,
                         public M3u8ParserDelegate,
                         public std::enable_shared_from_this<TitleDetailState> {
 public:
  static constexpr const char* kDetailScript = "detail.php";
  static constexpr const char* kFavoriteScript = "add_fav_kelpowin.php";
  static constexpr const char* kRatedKey = "videoHasRatingApp";
  static constexpr const char* kSniffFailed = "缓存失败，未能找到视频地址";
  static constexpr const char* kFavoriteAddFailed = "收藏失败，无法保存";
  static constexpr const char* kFavoriteRemoveFailed = "取消收藏失败，无法保存";

  // Failed: no title (no connection, an unreadable reply, data without an id); Deleted: the backend
  // answered with an envelope of another status than 200.
  enum class Reply { Loading, Loaded, Deleted, Failed };

  // The texts of the rating prompt that is due.
  struct RatingPrompt {
    std::string title;
    std::string cancel;
    std::string ok;
  };

  static std::shared_ptr<TitleDetailState> create();

  const std::string& vid() const { return vid_; }
  void setVid(std::string vid) { vid_ = std::move(vid); }
  void setObserver(std::weak_ptr<TitleDetailObserver> observer) { observer_ = std::move(observer); }

  // The full address of the detail script, which is also its request key.
  static std::string detailAddress();
  static std::string favoriteAddress();
  // Sends the detail request once.
  void load();
  // Stops the requests and the page sniffer for good.
  void cancel();

  Reply reply() const { return reply_; }
  const std::shared_ptr<VideoInfo>& videoInfo() const { return videoInfo_; }
  const std::vector<std::shared_ptr<SiteInfo>>& sites() const { return sites_; }
  const Value& commentInfo() const { return commentInfo_; }

  const std::shared_ptr<SiteInfo>& currentSite() const { return currentSite_; }
  int64_t currentPageIndex() const { return currentPageIndex_; }
  // The source at the index, with its first range; an index out of range changes nothing.
  void selectSite(size_t index);
  // The index of the offered source with the same site key.
  std::optional<size_t> indexOfSite(const SiteInfo& site) const;
  void selectRange(int64_t index);
  // "min-max" of each group of the chosen source when it has two or more; none otherwise.
  std::vector<std::string> rangeTitles() const;
  // The episodes of the chosen range; null without a source or with an index beyond its groups.
  const std::vector<std::shared_ptr<VideoPlay>>* currentEpisodes() const;
  std::shared_ptr<VideoPlay> episodeAt(long item) const;
  // Columns of the episode grid: one for a movie or a series, five otherwise.
  long columns() const;

  // Reads the history once; an episode is watched when its video key is among its records.
  void readHistory();
  bool isWatched(const VideoPlay& episode) const;

  bool isCollected() const { return isCollected_; }
  // Reads the favourites file again.
  void refreshFavorite();
  // Marks or unmarks the loaded title and syncs the change when there is a push token; before the
  // title has loaded nothing happens.
  void toggleFavorite();

  // Due when the title forces it and it was not accepted for this title before.
  std::optional<RatingPrompt> ratingPrompt() const;
  // The prompt was accepted: it stays away for this title.
  void ratingAccepted();
  static std::string storeReviewAddress();

  // Acts on the episode's cache decision: a job that starts tells cacheDidStart first.
  EpisodeDecision::CacheAction cache(const std::shared_ptr<VideoPlay>& episode);
  // Null until the first sniffing job; reused after it.
  const std::shared_ptr<M3u8Parser>& parser() const { return parser_; }

  // The player gets every source, the title, the chosen source, the episode and the delegate, in
  // that order.
  void handTo(PlayerInput& player, const std::shared_ptr<VideoPlay>& episode,
              std::weak_ptr<PlayerDelegate> delegate) const;

  void apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;
  void apiRequestDidFailed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;
  void addDownloadFinished(const std::shared_ptr<VideoDownloader>& downloader,
                           const std::optional<NSError>& errorInfo) override;
  void m3u8ParseDidCompleted(M3u8Parser& parser, const std::optional<std::string>& errorInfo) override;

 private:
  template <class Call>
  void tell(Call call) const;
  void fail();
  // The id favourites are kept under: the loaded title's, else the one the screen was opened for.
  const std::string& favoriteId() const;
  void queue(const std::shared_ptr<VideoPlay>& episode, const std::optional<std::string>& streamUrl, bool isMp4);
  void sniff(const std::shared_ptr<VideoPlay>& episode);

  std::string vid_;
  std::weak_ptr<TitleDetailObserver> observer_;
  std::shared_ptr<Communication> comm_;
  Reply reply_ = Reply::Loading;
  std::shared_ptr<VideoInfo> videoInfo_;
  std::vector<std::shared_ptr<SiteInfo>> sites_;
  Value commentInfo_;
  std::shared_ptr<SiteInfo> currentSite_;
  int64_t currentPageIndex_ = 0;
  // Video keys of the history as its last read found them.
  std::vector<std::string> watchedKeys_;
  bool isCollected_ = false;
  std::shared_ptr<M3u8Parser> parser_;
  std::shared_ptr<VideoPlay> parserVideoPlay_;
};
