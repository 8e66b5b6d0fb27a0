/*
 * Builds the shared player test state and the helpers that act on the screen and read it. The
 * constructor makes the fake engine current, sets canned envelopes for the two server paths, and
 * gives the visit one movie episode from one source. Tests reshape the visit before open, which
 * presents the player over a newly shown opener. Screen helpers find views by what they show and
 * reach the bars, sliders and buttons through neighbouring views, so no view reference is stored.
 */
#include "PlayerFixture.h"

#include "core/context/AppSettings.h"
#include "platform/foundation/NSBundle.h"
#include "platform/net/LoopbackFileServer.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"

PlayerTest::PlayerTest() {
  // The fake engine must be current before open, so that the player's items are made on the engine
  // that item() reads.
  MediaEngine::setCurrent(engine);
  harness.server().setEnvelope("/movieview.php", Value::object());
  harness.server().setEnvelope("/vnotice.php", Value{{"title", "通知"}, {"sec", 10}});
  player->visit.videoInfo = std::make_shared<VideoInfo>();
  player->visit.videoInfo->vid = "t1";
  player->visit.videoInfo->title = "片名";
  player->visit.videoInfo->vtype = "movie";
  player->visit.siteInfo = source("siteA", "甲站");
  player->visit.videoPlay = episode("e1", 1, "http://127.0.0.1:9/e1.m3u8");
  player->visit.sites = {player->visit.siteInfo};
}

std::shared_ptr<VideoPlay> PlayerTest::episode(const std::string& vid, uint64_t number, const std::string& m3u8) {
  auto play = std::make_shared<VideoPlay>();
  play->vid = vid;
  play->number = number;
  // The title is the number as text, so number 3 gives "3"; an empty m3u8 leaves the field unset
  // rather than empty.
  play->title = std::to_string(number);
  play->vodurl = "http://example.com/" + vid;
  if (!m3u8.empty()) play->m3u8 = m3u8;
  return play;
}

std::shared_ptr<SiteInfo> PlayerTest::source(const std::string& key, const std::string& title) {
  auto site = std::make_shared<SiteInfo>();
  site->site = key;
  site->title = title;
  return site;
}

void PlayerTest::open() {
  // Each call shows a new opener and sets it as the delegate before presenting, so delegate calls
  // land on the opener the test later reads.
  opener = harness.show<PlayerOpener>();
  player->delegate = opener;
  opener->presentViewController(player, false);
  harness.advance(UIViewController::kTransitionDuration + 0.6);
}

void PlayerTest::ready(double seconds) {
  // ASSERT ends the test at once when no item exists yet. Running the loop until idle delivers
  // whatever readiness scheduled before the test looks.
  ASSERT_TRUE(item());
  item()->becomeReady(seconds);
  harness.time().loop().runUntilIdle();
}

std::vector<std::string> PlayerTest::reports() {
  std::vector<std::string> actions;
  for (const auto& request : harness.server().requestsFor("/movieview.php")) {
    actions.push_back(request.queryValue("action").value_or(""));
  }
  return actions;
}

int PlayerTest::useFreeLoopbackPort() {
  int port = 0;
  {
    LoopbackFileServer probe;
    if (!probe.start()) return 0;
    port = probe.listeningPort();
  }
  NSBundle::setMainBundle(
      AppSettings::bundleWithSetting(*NSBundle::mainBundle(), AppSettings::kLoopbackPortKey, Value(port)));
  return port;
}

std::shared_ptr<UIView> PlayerTest::find(const std::string& text) const {
  const auto found = screen().findByText(text);
  return found.empty() ? nullptr : found.front();
}

std::shared_ptr<UIView> PlayerTest::topBar() const {
  const auto close = find("关闭");
  return close ? close->superview() : nullptr;
}

std::shared_ptr<UIView> PlayerTest::bottomBar() const {
  const auto slider = progressSlider();
  return slider ? slider->superview() : nullptr;
}

// Positions are compared exactly, so a bar partway through a move counts as off the screen.
bool PlayerTest::topBarOnScreen() const { return topBar()->frame().origin.y == 0; }

bool PlayerTest::bottomBarOnScreen() const {
  const auto bar = bottomBar()->frame();
  return bar.origin.y + bar.size.height == player->view()->bounds().size.height;
}

std::shared_ptr<UISlider> PlayerTest::progressSlider() const {
  for (const auto& slider : screen().findAll<UISlider>()) {
    // The progress slider is told apart only by its thumb image; volumeSlider then takes the first
    // other slider.
    if (slider->thumbImageForState(UIControlStateNormal) == UIImage::imageNamed("progressThumb.png")) return slider;
  }
  return nullptr;
}

std::shared_ptr<UISlider> PlayerTest::volumeSlider() const {
  const auto progress = progressSlider();
  for (const auto& slider : screen().findAll<UISlider>()) {
    if (slider != progress) return slider;
  }
  return nullptr;
}

std::shared_ptr<UIButton> PlayerTest::definitionButton() const {
  for (const auto& button : ViewDriver(topBar()).findAll<UIButton>()) {
    // Any top bar button whose normal title isn't the close title counts, so the first such button
    // in view order is returned.
    if (button->titleForState(UIControlStateNormal) != std::optional<std::string>("关闭")) return button;
  }
  return nullptr;
}

std::string PlayerTest::title() const {
  const auto label = ViewDriver(topBar()).find<UILabel>();
  return label ? label->text() : std::string();
}

void PlayerTest::tapEpisode(long row) const { episodeGrid()->tapItem(NSIndexPath::indexPathForRow(row, 0)); }
