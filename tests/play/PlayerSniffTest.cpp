/*
 * Covers episodes whose address is sniffed from their page by the player's M3u8Parser, with a fake
 * web engine holding the page. The fixture marks the opening episode to be sniffed (playMethod 3)
 * with a site script. It also serves a real playlist at /found.m3u8, so that the candidate check,
 * an actual request, accepts it. sniffFinds makes the script answer that address at the first poll
 * and waits for an item; sniffFails lets every poll go unanswered. Tests cover the played address
 * with and without redirect and HTML-first loading, the failure tip, closing mid-sniff, and moving
 * between sniffed and recorded episodes of a series.
 */
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "core/context/AppSettings.h"
#include "core/net/StreamResolution.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NSBundle.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UILabel.h"
#include "play/EpisodePanel.h"
#include "play/LoadingTipLine.h"
#include "sniff/M3u8Parser.h"
#include "support/FakeWebEngine.h"

namespace {

// An EXTINF line followed by an address line, long enough to be taken as a playlist.
constexpr const char* kPlaylist = "#EXTM3U\n#EXTINF:10,\nsegment-0.ts\n#EXTINF:10,\nsegment-1.ts\n#EXT-X-ENDLIST\n";

// The opening episode is found by sniffing its page; the fake web engine plays the page.
class PlayerSniffTest : public PlayerTest {
 protected:
  PlayerSniffTest() {
    player->visit.videoPlay->playMethod = 3;
    player->visit.siteInfo->execute_js = "site script";
    harness.server().setText("/found.m3u8", kPlaylist);
  }

  // The last page the fake engine opened. It is dereferenced unchecked, so call it only once a
  // sniff has loaded a page.
  FakeWebPage& page() { return *web->lastPage(); }
  std::string candidate() { return harness.server().url("/found.m3u8"); }
  // The page's script yields the candidate at the first poll; the check's reply is a real one.
  bool sniffFinds() {
    const auto items = engine->items().size();
    page().queueEvaluations({candidate()});
    harness.advance(M3u8Parser::kFetchInterval);
    return harness.until([&] { return engine->items().size() > items || failed(); });
  }
  // The script never yields an address: the sniff gives up after its last poll.
  void sniffFails() { harness.advance(M3u8Parser::kFetchInterval * (M3u8Parser::kMaxFetchCount + 1)); }

  std::shared_ptr<FakeWebEngine> web = FakeWebEngine::install();
};

// The played address is the candidate itself, or, for a redirecting source, the stream-resolution
// address built from it and the episode id. With HTML-first set, the page is fetched and loaded as
// text before any poll.
TEST_F(PlayerSniffTest, AnEpisodeToSniffPlaysTheAddressItsPageYields) {
  const struct {
    const char* name;
    bool redirect;
    bool htmlFirst;
  } cases[] = {{"plain source", false, false}, {"redirecting source", true, false}, {"page fetched first", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    web = FakeWebEngine::install();
    engine = std::make_shared<FakeMediaEngine>();
    MediaEngine::setCurrent(engine);
    // The other site is always listed, so only siteA's membership changes between cases.
    const Value htmlFirst = c.htmlFirst ? Value::array({"other", "siteA"}) : Value::array({"other"});
    NSBundle::setMainBundle(
        AppSettings::bundleWithSetting(*NSBundle::mainBundle(), AppSettings::kHtmlFirstSitesKey, htmlFirst));
    harness.server().setText("/e1.html", "<html><video src=x></video></html>");
    player = PlayerViewController::create();
    player->visit.videoInfo = std::make_shared<VideoInfo>();
    player->visit.videoInfo->vid = "t1";
    player->visit.siteInfo = source("siteA", "甲站");
    player->visit.siteInfo->execute_js = "site script";
    player->visit.siteInfo->redirect = c.redirect;
    player->visit.videoPlay = episode("e1", 1);
    player->visit.videoPlay->playMethod = 3;
    player->visit.videoPlay->vodurl = harness.server().url("/e1.html");
    open();

    // Until the sniff ends, the session has a parser, the loading view shows the sniffing text and
    // no item exists.
    ASSERT_TRUE(session().parser());
    EXPECT_EQ(session().parser()->loadHtml(), c.htmlFirst);
    ASSERT_TRUE(loadingView());
    EXPECT_EQ(loadingView()->labelText(), PlayerViewController::kSniffingText);
    EXPECT_TRUE(engine->items().empty()) << "nothing plays before the sniff ends";
    if (c.htmlFirst) {
      // The HTML-first load comes only after the page fetch, so the test waits for it; a direct
      // load is recorded at once.
      ASSERT_TRUE(harness.until([&] { return web->lastPage() && !page().loads().empty(); }));
      EXPECT_EQ(page().loads().front().kind, FakeWebPage::Kind::Html);
    } else {
      ASSERT_EQ(page().loads().size(), 1u);
      EXPECT_EQ(page().loads().front().url, harness.server().url("/e1.html"));
    }
    ASSERT_TRUE(sniffFinds());
    // One poll, so the site script was evaluated once.
    EXPECT_EQ(page().evaluatedScripts(), std::vector<std::string>{"site script"});

    // The one stream-resolution address, on the configured stream host and its port.
    const auto expected = c.redirect ? StreamResolution::addressFor(candidate(), "e1") : candidate();
    if (c.redirect) {
      EXPECT_TRUE(expected.starts_with(harness.server().url("/m3u8?"))) << expected;
    }
    ASSERT_EQ(engine->items().size(), 1u);
    EXPECT_EQ(item()->url().address(), expected);
    EXPECT_EQ(session().address(), expected);
    EXPECT_FALSE(failed());
    ready(600);
    // Making the sniffed item ready leaves the tip line hidden.
    EXPECT_TRUE(tipLine()->isHidden());
    // Closing and advancing past the transition clears the player before the next case.
    player->event_touch_close();
    harness.advance(UIViewController::kTransitionDuration);
  }
}

// Once every poll has failed, the loading overlay goes and the tip offers the visit's other two
// sites by name. Neither an item nor a player was made.
TEST_F(PlayerSniffTest, AFailedSniffShowsTheFailureTip) {
  player->visit.sites = {player->visit.siteInfo, source("siteB", "乙站"), source("siteC", "丙站")};
  open();
  sniffFails();
  EXPECT_TRUE(failed());
  EXPECT_FALSE(loadingView()) << "the overlay goes with the sniff";
  EXPECT_TRUE(shows(LoadingTipLine::kFailedOtherSitesText));
  EXPECT_TRUE(shows("乙站") && shows("丙站"));
  EXPECT_TRUE(engine->items().empty());
  EXPECT_FALSE(session().player());
}

// After three polls the close drops the parser and stops its page. Advancing well past the last
// poll then shows no further poll, no timer left on the main run loop, no failure and no tip. The
// opener heard only playCompleted.
TEST_F(PlayerSniffTest, ACloseDuringTheSniffStopsItAndNothingIsHeardAfter) {
  open();
  harness.advance(M3u8Parser::kFetchInterval * 3);
  ASSERT_EQ(page().evaluatedScripts().size(), 3u);
  player->event_touch_close();
  EXPECT_FALSE(session().parser());
  EXPECT_GE(page().stops(), 1);
  harness.advance(M3u8Parser::kFetchInterval * (M3u8Parser::kMaxFetchCount + 5));
  EXPECT_EQ(page().evaluatedScripts().size(), 3u) << "no poll after the close";
  EXPECT_TRUE(RunLoop::main().pendingTimers().empty());
  EXPECT_FALSE(failed()) << "the sniff's end never came";
  EXPECT_FALSE(find(LoadingTipLine::kFailedText));
  EXPECT_TRUE(engine->items().empty());
  EXPECT_EQ(opener->calls, std::vector<std::string>{"playCompleted"});
}

// A series whose first episode is sniffed and whose second plays from its record.
class PlayerSniffedSeriesTest : public PlayerSniffTest {
 protected:
  // Episodes 1 and 3 are sniffed; episode 2 has an address of its own and plays without a sniff.
  PlayerSniffedSeriesTest() {
    player->visit.videoInfo->vtype = "teleplay";
    auto group = std::make_shared<SiteSubMovie>();
    group->subMovies = {episode("e1", 1), episode("e2", 2, "http://127.0.0.1:9/e2.m3u8"), episode("e3", 3)};
    group->subMovies[0]->playMethod = 3;
    group->subMovies[2]->playMethod = 3;
    player->visit.siteInfo->siteSubMovies = {group};
    player->visit.videoPlay = group->subMovies[0];
  }

  // Taps the row and gives the player 0.3 s to act on it.
  void pick(long row) {
    tapEpisode(row);
    harness.advance(0.3);
  }
};

// A failed sniff leaves no player. Picking episode 2 then makes both the player and its item,
// which plays normally.
TEST_F(PlayerSniffedSeriesTest, AnEpisodeFromItsRecordPlaysAfterAFailedFirstSniff) {
  open();
  sniffFails();
  ASSERT_TRUE(failed());
  ASSERT_FALSE(session().player()) << "the failed sniff made no player";
  pick(1);
  ASSERT_EQ(engine->items().size(), 1u);
  EXPECT_EQ(item()->url().address(), "http://127.0.0.1:9/e2.m3u8");
  ASSERT_TRUE(session().player());
  EXPECT_EQ(session().player()->currentItem(), item());
  ready(600);
  EXPECT_FALSE(failed());
  EXPECT_TRUE(tipLine()->isHidden());
}

// Moving from sniffed episode 1 to sniffed episode 3 loads episode 3's page and replaces the item
// on the same player. Moving away while a sniff is still polling stops it, so its page is never
// polled again.
TEST_F(PlayerSniffedSeriesTest, AMoveToAnEpisodeToSniffReplacesTheItemAndAMoveAwayStopsTheSniff) {
  open();
  ASSERT_TRUE(sniffFinds());
  ready(600);
  const auto first = session().player();
  pick(2);
  EXPECT_EQ(page().loads().back().url, "http://example.com/e3");
  ASSERT_TRUE(sniffFinds());
  ASSERT_EQ(engine->items().size(), 2u);
  EXPECT_EQ(session().player(), first) << "one player for the whole visit";
  EXPECT_EQ(session().player()->currentItem(), item());

  // Episode 2 is picked while episode 1's page is still polled: that sniff must not land later.
  pick(0);
  harness.advance(M3u8Parser::kFetchInterval);
  // The sniff of episode 1 has polled once before episode 2 is picked.
  ASSERT_EQ(page().evaluatedScripts().size(), 1u);
  pick(1);
  harness.advance(M3u8Parser::kFetchInterval * (M3u8Parser::kMaxFetchCount + 5));
  ASSERT_EQ(engine->items().size(), 3u);
  // After advancing past every remaining poll, episode 2's item is still current, so the stopped
  // sniff neither played nor failed.
  EXPECT_EQ(item()->url().address(), "http://127.0.0.1:9/e2.m3u8");
  EXPECT_EQ(session().player()->currentItem(), item());
  EXPECT_FALSE(failed());
  EXPECT_EQ(page().evaluatedScripts().size(), 1u) << "no poll after the move";
}

}  // namespace
