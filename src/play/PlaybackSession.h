#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/SiteInfo.h"
#include "core/model/VideoInfo.h"
#include "core/model/VideoPlay.h"
#include "core/net/RequestDelegate.h"
#include "core/ui/PlayerVisit.h"
#include "platform/media/AVQueuePlayer.h"
#include "sniff/M3u8ParserDelegate.h"

class AVPlayerItem;
class Communication;
class LoopbackFileServer;
class M3u8Parser;
class NSNotification;
class NSTimer;
class PlaybackSessionObserver;

// One visit of the player: the title, source and episode, the stream address of the episode, the
// media player, the length and position in seconds, the resume rule, the watch history and the
// close steps. It holds no views: the screen observes it (PlaybackSessionObserver) and renders.
//
// Phases, and the one function that makes each move (any other move is refused and logged; a
// move to the phase the session is in changes nothing):
//
//   from                                   to          made by
//   Idle                                   Resolving   start()            a cached play, a page sniff
//   Idle, Resolving, Loading, Playing,     Resolving   moveToEpisode(),   the next item comes after a
//     Paused, Failed, Ended                            switchDefinition() delay or a sniff
//   Idle, Resolving                        Loading     handItemOver()     a new player or a new item
//   Paused                                 Loading     resume()           before the item is ready
//   Loading                                Playing     itemReady()
//   Paused                                 Playing     resume()           once it is
//   Loading, Playing                       Paused      pause()            the play button, the app's return
//   Idle, Resolving, Loading, Playing,     Failed      fail()             the item, its length, its end,
//     Paused                                                              the sniff or the kind of play
//   Loading, Playing, Paused               Ended       itemEnded()        then Resolving, or the observer
//                                                                         closes after the last episode
//   any but Closed                         Closed      close()
//
// Loading, Playing and Paused hold an item in the player; Resolving, Failed and Ended hold none.
// Playback is wanted (isPlaying) in Loading and Playing.
//
// Main thread only. Delayed calls (the first play, item replacements) are perform requests aimed
// at the session, cancelled together on every move and on the close; timers, notifications and the
// time observer hold it weakly. The observer is held weakly and hears of each change on the main
// thread, synchronously, from inside the session's own step: it must not call close() from those
// callbacks except from playbackReachedLastEnd().
class PlaybackSession : public M3u8ParserDelegate,
                        public RequestDelegate,
                        public std::enable_shared_from_this<PlaybackSession> {
 public:
  enum class Phase { Idle, Resolving, Loading, Playing, Paused, Failed, Ended, Closed };
  static constexpr double kPlayDelay = 0.5;
  static constexpr double kCreateDelay = 0.1;
  static constexpr double kReplaceDelay = 0.3;
  static constexpr double kSyncInterval = 10.0;

  // Whether the table above allows the move.
  static bool allowed(Phase from, Phase to);
  static const char* name(Phase phase);

  static std::shared_ptr<PlaybackSession> create(PlayerVisit visit);
  explicit PlaybackSession(PlayerVisit visit);
  ~PlaybackSession() override;

  void setObserver(std::weak_ptr<PlaybackSessionObserver> observer) { observer_ = std::move(observer); }

  // Makes the backend client and schedules start() kPlayDelay from now.
  void open();
  // Finds the episode's address and hands it to the player (or fails), by kind of play.
  void start();
  // The play button: pauses or resumes; whether playback is wanted afterwards. Reports "recovery"
  // on a resume. Nothing happens (nullopt) without an item to pause or resume.
  std::optional<bool> togglePlay();
  // The app became active again: playback pauses.
  void pause();
  // A seek to this fraction of the length (clamped as the slider's seek is); the position is the
  // target at once.
  void seekToFraction(float fraction);
  // The series' episode at the index of episodes() plays next.
  void moveToEpisode(size_t index);
  // The definition of this name (the alert's button title) plays from where this one is; the
  // shown name is this one even when nothing reloads (the one in use, or a name of nothing).
  void switchDefinition(const std::string& name);
  // The source at the index of sites() is chosen: the visit ends with siteChanged(). False when
  // there is none.
  bool chooseSite(size_t index);
  // The close steps, once: observers, sniffer, loopback server, timers and delayed calls go, the
  // item is let go, the history is written and the backend client is stopped.
  void close();

  Phase phase() const { return phase_; }
  bool isPlaying() const { return phase_ == Phase::Loading || phase_ == Phase::Playing; }
  // Some item of the visit has become ready (the start was reported).
  bool hasStarted() const { return started_; }
  bool itemIsReady() const;
  bool isSeries() const { return series_; }
  const std::vector<std::shared_ptr<VideoPlay>>& episodes() const { return episodes_; }
  size_t episodeIndex() const { return episodeIndex_; }
  const std::shared_ptr<VideoInfo>& videoInfo() const { return visit_.videoInfo; }
  const std::shared_ptr<SiteInfo>& siteInfo() const { return visit_.siteInfo; }
  const std::shared_ptr<VideoPlay>& videoPlay() const { return visit_.videoPlay; }
  // The sources a failure offers: none for a cached play.
  std::vector<std::shared_ptr<SiteInfo>> otherSites() const;
  bool isLocal() const { return visit_.isLocal; }
  bool siteChanged() const { return siteChanged_; }
  const std::string& address() const { return address_; }
  const std::shared_ptr<AVQueuePlayer>& player() const { return player_; }
  // Seconds; 0 until known. A cached episode still being cached takes its item's duration (the
  // engine's read of the cached segments) at once and every kSyncInterval until it is cached whole.
  double length() const { return length_; }
  double position() const { return position_; }
  // The definition shown for the episode, none when it has one address (empty: a key without a
  // name plays).
  const std::optional<std::string>& definitionName() const { return definitionName_; }
  // The alert's choices, one per key of the episode's table in its order.
  std::vector<std::string> definitionNames() const;
  // Null unless a cached HLS episode plays.
  const LoopbackFileServer* httpServer() const { return httpServer_.get(); }
  // Null before the first sniff and after the close.
  const std::shared_ptr<M3u8Parser>& parser() const { return parser_; }

  // M3u8ParserDelegate: the page sniff of an episode.
  void m3u8ParseWillStartParse(M3u8Parser& parser) override;
  void m3u8ParseDidCompleted(M3u8Parser& parser, const std::optional<std::string>& errorInfo) override;
  // RequestDelegate: the server notice.
  void apiRequestDidSucceed(const std::shared_ptr<ApiResponse>& response, Communication& communication) override;

 private:
  // The moves of the table.
  bool moveTo(Phase to);
  void handItemOver();
  void fail(bool itemFailed);
  void itemReady();
  void resume();
  void itemEnded(const NSNotification& note);

  void buildEpisodes();
  void chooseAddress();
  void fetchMp4Section();
  void startLocalHttpServer();
  void sniff();
  void stopSniffing();
  void createPlayer();
  void replaceItem();
  void observeItem(const std::shared_ptr<AVPlayerItem>& item);
  void dropItem();
  void playOther();
  void cancelDelayedCalls();
  template <class Member>
  void performAfter(const char* selector, double delay, Member member);

  void loadLength();
  void lengthLoaded(const std::shared_ptr<AVPlayerItem>& item, bool loaded, double seconds);
  void itemStatusChanged(AVPlayerItem& item);
  void resumeWhenKnown();
  void resumeOrSkip();
  void syncCachedLength();
  void takeCachedLength(const AVPlayerItem& item);
  void clockTicked();

  void addHistory();
  void reportAction(const std::string& action);
  void askForNotice();

  template <class Call>
  void tell(Call call);

  PlayerVisit visit_;
  std::weak_ptr<PlaybackSessionObserver> observer_;
  Phase phase_ = Phase::Idle;
  bool started_ = false;
  bool series_ = false;
  std::vector<std::shared_ptr<VideoPlay>> episodes_;
  size_t episodeIndex_ = 0;
  std::string address_;
  std::optional<std::string> definitionName_;
  std::shared_ptr<AVQueuePlayer> player_;
  std::shared_ptr<AVPlayerItem> observedItem_;  // the item whose "status" the session observes
  std::optional<AVQueuePlayer::TimeObserver> timeObserver_;
  double length_ = 0;
  double itemLength_ = 0;
  double position_ = 0;
  // The first ready item's resume waits for its length too, whichever of the two comes last.
  struct Resume {
    bool pending = false;
    bool lengthKnown = false;
  } resume_;
  // Where a definition switch returns to once the new item is ready.
  std::optional<double> returnTo_;
  bool noticeDue_ = false;
  bool siteChanged_ = false;
  std::unique_ptr<LoopbackFileServer> httpServer_;
  std::shared_ptr<M3u8Parser> parser_;
  std::shared_ptr<NSTimer> syncTimer_;
  std::shared_ptr<Communication> comm_;
};
