#include "PlayerFixture.h"

#include "core/context/AppSettings.h"
#include "platform/foundation/NSBundle.h"
#include "platform/net/LoopbackFileServer.h"

PlayerTest::PlayerTest() {
  MediaEngine::setCurrent(engine);
  harness.server().setEnvelope("/movieview.php", Value::object());
  harness.server().setEnvelope("/vnotice.php", Value{{"title", "通知"}, {"sec", 10}});
  player->videoInfo = std::make_shared<VideoInfo>();
  player->videoInfo->vid = "t1";
  player->videoInfo->title = "片名";
  player->videoInfo->vtype = "movie";
  player->siteInfo = source("siteA", "甲站");
  player->videoPlay = episode("e1", 1, "http://127.0.0.1:9/e1.m3u8");
  player->sites = {player->siteInfo};
}

std::shared_ptr<VideoPlay> PlayerTest::episode(const std::string& vid, uint64_t number, const std::string& m3u8) {
  auto play = std::make_shared<VideoPlay>();
  play->vid = vid;
  play->number = number;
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
  opener = harness.show<PlayerOpener>();
  player->delegate = opener;
  opener->presentViewController(player, false);
  harness.advance(UIViewController::kTransitionDuration + 0.6);
}

void PlayerTest::ready(double seconds) {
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
