#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ui/PlayerDelegate.h"
#include "platform/media/FakeMediaEngine.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/ViewDriver.h"
#include "play/PlaybackSession.h"
#include "play/PlayerViewController.h"
#include "support/ScreenHarness.h"

// The screen that opens the player, and what it heard when the player closed.
class ProgressHUD;
class UIButton;
class UISlider;

class PlayerOpener : public UIViewController, public PlayerDelegate {
 public:
  static std::shared_ptr<PlayerOpener> create() { return std::make_shared<PlayerOpener>(); }

  void playCompleted(const std::shared_ptr<VideoInfo>&, const std::shared_ptr<SiteInfo>& site,
                     const std::shared_ptr<VideoPlay>& vplay) override {
    calls.push_back("playCompleted");
    completedSite = site;
    completedEpisode = vplay;
    presentedWhenCompleted = presentedViewController() != nullptr;
  }
  void playOverChangeSite(const std::shared_ptr<SiteInfo>& site) override {
    calls.push_back("playOverChangeSite");
    changedSite = site;
  }

  std::vector<std::string> calls;
  std::shared_ptr<SiteInfo> completedSite;
  std::shared_ptr<VideoPlay> completedEpisode;
  std::shared_ptr<SiteInfo> changedSite;
  bool presentedWhenCompleted = true;
};

// A player presented over its opener on the fake media engine, with a title, a source and an
// episode that each test shapes before open().
class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest();

  static std::shared_ptr<VideoPlay> episode(const std::string& vid, uint64_t number, const std::string& m3u8 = "");
  static std::shared_ptr<SiteInfo> source(const std::string& key, const std::string& title);

  // Presents the player and lets its first play start (the 0.5 s delay, and 0.1 s for a local one).
  void open();
  // The item now playing becomes ready with this length (the duration first, as the engine does).
  void ready(double seconds);
  std::shared_ptr<FakePlayerItem> item() const { return engine->lastItem(); }
  // The actions "movieview.php" reported, in order.
  std::vector<std::string> reports();
  // Points the app's loopback port at one that was just free, for the player's own server, and
  // returns it; the app's fixed port may be taken on a test machine.
  static int useFreeLoopbackPort();

  // The session behind the screen, once open.
  PlaybackSession& session() const { return *player->session(); }
  bool failed() const { return session().phase() == PlaybackSession::Phase::Failed; }

  // The screen's views, found as a person finds them: by what they show.
  ViewDriver screen() const { return ViewDriver(player->view()); }
  // Whether a visible view of the window shows the text ("image=NAME" for an image).
  bool shows(const std::string& text) const { return harness.touchScreen().shows(text); }
  // The first view of the screen showing the text, shown or not; null when none does.
  std::shared_ptr<UIView> find(const std::string& text) const;
  // The bar holding "关闭", and the bar holding the progress slider.
  std::shared_ptr<UIView> topBar() const;
  std::shared_ptr<UIView> bottomBar() const;
  // Whether each bar is placed on the screen or moved off it.
  bool topBarOnScreen() const;
  bool bottomBarOnScreen() const;
  // The slider with the progress thumb, and the other one of the volume panel.
  std::shared_ptr<UISlider> progressSlider() const;
  std::shared_ptr<UISlider> volumeSlider() const;
  // The top bar's button beside the title, and the title.
  std::shared_ptr<UIButton> definitionButton() const;
  std::string title() const;
  std::shared_ptr<ProgressHUD> loadingView() const { return screen().find<ProgressHUD>(); }
  // The tip line at the bottom left: the view holding the warning mark.
  std::shared_ptr<UIView> tipLine() const { return find("image=play_warning")->superview(); }
  // The series' episode panel's grid; null for a title of one episode.
  std::shared_ptr<UICollectionView> episodeGrid() const { return screen().find<UICollectionView>(); }
  void tapEpisode(long row) const;

  ScreenHarness harness;
  std::shared_ptr<FakeMediaEngine> engine = std::make_shared<FakeMediaEngine>();
  std::shared_ptr<PlayerOpener> opener;
  std::shared_ptr<PlayerViewController> player = PlayerViewController::create();
};
